// Loads the built VST3 module the way a host does and checks what it shows:
// one instrument class, a stereo output, and our 56 parameters plus the
// bypass switch that VST3 requires (no MIDI-controller stand-in parameters).
#define INIT_CLASS_IID
#include "pluginterfaces/base/ipluginbase.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "pluginterfaces/vst/ivstmessage.h"
#undef INIT_CLASS_IID

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <set>
#include <string>

namespace
{
using namespace Steinberg;

std::string toUtf8 (const Vst::String128 text)
{
    std::string result;
    for (int i = 0; i < 128 && text[i] != 0; ++i)
        result += text[i] < 128 ? static_cast<char> (text[i]) : '?';
    return result;
}

template <typename Interface>
Interface* queryFrom (FUnknown* object)
{
    void* result = nullptr;
    if (object == nullptr || object->queryInterface (Interface::iid, &result) != kResultOk)
        return nullptr;
    return static_cast<Interface*> (result);
}

class Vst3Module : public ::testing::Test
{
protected:
    void SetUp() override
    {
        handle = dlopen (NIMBRA_VST3_BINARY, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE (handle, nullptr) << dlerror();
        auto moduleEntry = reinterpret_cast<bool (*) (void*)> (dlsym (handle, "ModuleEntry"));
        auto getFactory = reinterpret_cast<IPluginFactory* (*) ()> (dlsym (handle, "GetPluginFactory"));
        ASSERT_NE (moduleEntry, nullptr);
        ASSERT_NE (getFactory, nullptr);
        ASSERT_TRUE (moduleEntry (handle));
        factory = getFactory();
        ASSERT_NE (factory, nullptr);
    }

    void TearDown() override
    {
        if (controller != nullptr)
        {
            controller->terminate();
            controller->release();
        }
        if (component != nullptr)
        {
            component->terminate();
            component->release();
        }
        if (factory != nullptr)
            factory->release();
        if (handle != nullptr)
        {
            if (auto moduleExit = reinterpret_cast<bool (*)()> (dlsym (handle, "ModuleExit")))
                moduleExit();
            dlclose (handle);
        }
    }

    void createComponentAndController()
    {
        PClassInfo info {};
        for (int32 i = 0; i < factory->countClasses(); ++i)
        {
            factory->getClassInfo (i, &info);
            if (std::string (info.category) == kVstAudioEffectClass)
                break;
        }
        ASSERT_EQ (std::string (info.category), kVstAudioEffectClass);
        ASSERT_EQ (std::string (info.name), "Nimbra Flurr");

        ASSERT_EQ (factory->createInstance (info.cid, Vst::IComponent::iid, reinterpret_cast<void**> (&component)), kResultOk);
        ASSERT_EQ (component->initialize (nullptr), kResultOk);

        TUID controllerId {};
        ASSERT_EQ (component->getControllerClassId (controllerId), kResultOk);
        ASSERT_EQ (factory->createInstance (controllerId, Vst::IEditController::iid, reinterpret_cast<void**> (&controller)), kResultOk);
        ASSERT_EQ (controller->initialize (nullptr), kResultOk);

        auto* componentPoint = queryFrom<Vst::IConnectionPoint> (component);
        auto* controllerPoint = queryFrom<Vst::IConnectionPoint> (controller);
        ASSERT_NE (componentPoint, nullptr);
        ASSERT_NE (controllerPoint, nullptr);
        componentPoint->connect (controllerPoint);
        controllerPoint->connect (componentPoint);
        componentPoint->release();
        controllerPoint->release();
    }

    void* handle = nullptr;
    IPluginFactory* factory = nullptr;
    Vst::IComponent* component = nullptr;
    Vst::IEditController* controller = nullptr;
};

TEST_F (Vst3Module, FactoryNamesTheVendorAndOneInstrument)
{
    PFactoryInfo info {};
    ASSERT_EQ (factory->getFactoryInfo (&info), kResultOk);
    EXPECT_EQ (std::string (info.vendor), "Nimbra Audio");

    int instruments = 0;
    for (int32 i = 0; i < factory->countClasses(); ++i)
    {
        PClassInfo classInfo {};
        factory->getClassInfo (i, &classInfo);
        instruments += std::string (classInfo.category) == kVstAudioEffectClass;
    }
    EXPECT_EQ (instruments, 1);

    if (auto* factory2 = queryFrom<IPluginFactory2> (factory))
    {
        PClassInfo2 classInfo {};
        for (int32 i = 0; i < factory2->countClasses(); ++i)
        {
            factory2->getClassInfo2 (i, &classInfo);
            if (std::string (classInfo.category) == kVstAudioEffectClass)
            {
                EXPECT_NE (std::string (classInfo.subCategories).find ("Instrument"), std::string::npos);
                EXPECT_EQ (std::string (classInfo.version), "0.2.14");
            }
        }
        factory2->release();
    }
}

TEST_F (Vst3Module, BusesAreOneStereoOutputAndMidiIn)
{
    createComponentAndController();
    EXPECT_EQ (component->getBusCount (Vst::kAudio, Vst::kInput), 0);
    ASSERT_EQ (component->getBusCount (Vst::kAudio, Vst::kOutput), 1);
    Vst::BusInfo bus {};
    ASSERT_EQ (component->getBusInfo (Vst::kAudio, Vst::kOutput, 0, bus), kResultOk);
    EXPECT_EQ (bus.channelCount, 2);
    EXPECT_EQ (toUtf8 (bus.name), "Output");
    EXPECT_EQ (component->getBusCount (Vst::kEvent, Vst::kInput), 1);
    EXPECT_EQ (component->getBusCount (Vst::kEvent, Vst::kOutput), 0);
}

TEST_F (Vst3Module, HostSeesOurParametersAndTheRequiredBypassOnly)
{
    createComponentAndController();
    const int32 count = controller->getParameterCount();
    std::vector<std::string> titles;
    int bypass = 0;
    for (int32 i = 0; i < count; ++i)
    {
        Vst::ParameterInfo info {};
        ASSERT_EQ (controller->getParameterInfo (i, info), kResultOk);
        if ((info.flags & Vst::ParameterInfo::kIsBypass) != 0)
            ++bypass;
        else
            titles.push_back (toUtf8 (info.title));
    }
    EXPECT_EQ (bypass, 1);
    ASSERT_EQ (titles.size(), 56u);
    EXPECT_EQ (titles.front(), "Osc 1 Wave");
    EXPECT_EQ (titles[38], "LFO Key Retrigger");
    EXPECT_EQ (titles.back(), "Master");
    EXPECT_EQ (std::set<std::string> (titles.begin(), titles.end()).size(), 56u);
}
} // namespace
