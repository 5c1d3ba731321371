// Build-time generator for NimbraData: turns resource files into constant byte
// arrays with a by-name look-up, so the plug-in ships as one file.
//
// usage: nimbra_embed_resources OUTPUT_BASE NAME FILE [NAME FILE ...]
// writes OUTPUT_BASE.h and OUTPUT_BASE.cpp

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace
{
struct Resource
{
    std::string name;
    std::string fileName;
    std::vector<unsigned char> bytes;
};

std::string baseName (const std::string& path)
{
    const auto slash = path.find_last_of ('/');
    return slash == std::string::npos ? path : path.substr (slash + 1);
}

// Same hash as the look-up uses at run time.
unsigned int hashOf (const std::string& name)
{
    unsigned int hash = 0;
    for (unsigned char c : name)
        hash = 31u * hash + c;
    return hash;
}

bool writeIfChanged (const std::string& path, const std::string& text)
{
    {
        std::ifstream existing (path, std::ios::binary);
        if (existing)
        {
            const std::string old ((std::istreambuf_iterator<char> (existing)), std::istreambuf_iterator<char>());
            if (old == text)
                return true;
        }
    }
    std::ofstream out (path, std::ios::binary | std::ios::trunc);
    out << text;
    return static_cast<bool> (out);
}
} // namespace

int main (int argc, char** argv)
{
    if (argc < 4 || (argc - 2) % 2 != 0)
    {
        std::fprintf (stderr, "usage: %s OUTPUT_BASE NAME FILE [NAME FILE ...]\n", argv[0]);
        return 2;
    }

    std::vector<Resource> resources;
    for (int i = 2; i + 1 < argc; i += 2)
    {
        std::ifstream in (argv[i + 1], std::ios::binary);
        if (! in)
        {
            std::fprintf (stderr, "cannot read %s\n", argv[i + 1]);
            return 1;
        }
        resources.push_back ({ argv[i], baseName (argv[i + 1]),
                               std::vector<unsigned char> ((std::istreambuf_iterator<char> (in)), std::istreambuf_iterator<char>()) });
    }

    const std::string base = argv[1];
    std::ostringstream header;
    header << "// Generated at build time; do not edit.\n#pragma once\n\nnamespace NimbraData\n{\n";
    for (const auto& r : resources)
        header << "    extern const char " << r.name << "[];\n    const int " << r.name << "Size = " << r.bytes.size() << ";\n\n";
    header << "    const int namedResourceListSize = " << resources.size() << ";\n"
           << "    extern const char* namedResourceList[];\n"
           << "    extern const char* originalFilenames[];\n\n"
           << "    // Data of the resource whose name matches exactly, or nullptr with size 0.\n"
           << "    const char* getNamedResource (const char* resourceNameUTF8, int& dataSizeInBytes);\n"
           << "    const char* getNamedResourceOriginalFilename (const char* resourceNameUTF8);\n"
           << "}\n";

    std::ostringstream source;
    source << "// Generated at build time; do not edit.\n#include \"NimbraData.h\"\n#include <cstring>\n\nnamespace NimbraData\n{\n";
    for (const auto& r : resources)
    {
        source << "alignas (16) const char " << r.name << "[] = {";
        for (size_t i = 0; i < r.bytes.size(); ++i)
        {
            if (i % 24 == 0)
                source << "\n";
            source << static_cast<int> (static_cast<signed char> (r.bytes[i])) << ',';
        }
        source << "0 };\n\n";
    }
    source << "const char* namedResourceList[] = {";
    for (const auto& r : resources)
        source << " \"" << r.name << "\",";
    source << " nullptr };\n\nconst char* originalFilenames[] = {";
    for (const auto& r : resources)
        source << " \"" << r.fileName << "\",";
    source << " nullptr };\n\n"
           << "namespace\n{\nunsigned int hashOf (const char* text)\n{\n"
           << "    unsigned int hash = 0;\n"
           << "    for (auto* c = reinterpret_cast<const unsigned char*> (text); *c != 0; ++c)\n"
           << "        hash = 31u * hash + *c;\n"
           << "    return hash;\n}\n} // namespace\n\n"
           << "const char* getNamedResource (const char* resourceNameUTF8, int& dataSizeInBytes)\n{\n"
           << "    dataSizeInBytes = 0;\n"
           << "    if (resourceNameUTF8 == nullptr)\n        return nullptr;\n\n"
           << "    // The hash only narrows the search: a different name with the same hash must not match.\n"
           << "    switch (hashOf (resourceNameUTF8))\n    {\n";
    for (const auto& r : resources)
        source << "        case 0x" << std::hex << hashOf (r.name) << std::dec << "u:\n"
               << "            if (std::strcmp (resourceNameUTF8, \"" << r.name << "\") == 0)\n"
               << "            {\n                dataSizeInBytes = " << r.name << "Size;\n"
               << "                return " << r.name << ";\n            }\n            break;\n";
    source << "        default:\n            break;\n    }\n    return nullptr;\n}\n\n"
           << "const char* getNamedResourceOriginalFilename (const char* resourceNameUTF8)\n{\n"
           << "    if (resourceNameUTF8 == nullptr)\n        return nullptr;\n"
           << "    for (int i = 0; i < namedResourceListSize; ++i)\n"
           << "        if (std::strcmp (namedResourceList[i], resourceNameUTF8) == 0)\n"
           << "            return originalFilenames[i];\n"
           << "    return nullptr;\n}\n} // namespace NimbraData\n";

    if (! writeIfChanged (base + ".h", header.str()) || ! writeIfChanged (base + ".cpp", source.str()))
    {
        std::fprintf (stderr, "cannot write %s.{h,cpp}\n", base.c_str());
        return 1;
    }
    return 0;
}
