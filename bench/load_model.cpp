// Loads a generated device of N intermediate documents and reports documents per second and
// peak memory, once at a base size and once at four times that size.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "korvane/quarlin_xml.hpp"

namespace {

std::string Hex(unsigned value) {
    char text[32];
    std::snprintf(text, sizeof text, "0x%X", value);
    return text;
}

// Generates the text of one document: 4 slices x 16 registers x 8 fields make 64 registers and 512
// fields, each field with two values. The index changes only the id and the ShortName, so the load
// per document is nearly constant.
std::string IPCore(int index) {
    std::string xml = "<IPCore><id>m" + std::to_string(index) + "</id><ShortName>P" +
                      std::to_string(index) +
                      "</ShortName><LongName>Peripheral</LongName><Slices Name=\"regs\">";
    for (int s = 0; s < 4; ++s) {
        // Slices start 0x100 apart, which equals their size of 256 bytes, so they touch without
        // overlapping and the document spans 0x400 bytes.
        xml += "<Slice offset=\"" + Hex(s * 0x100) +
               "\" access=\"read-write\" size=\"256\"><Name>block</Name><Registers>";
        for (int r = 0; r < 16; ++r) {
            xml += "<Register offset=\"" + Hex(r * 4) + "\" size=\"4\"><ShortName>R" +
                   std::to_string(r) + "</ShortName><LongName>Register</LongName><Fields>";
            for (int f = 0; f < 8; ++f) {
                // Four bits per field: f = 0 gives 3:0 and f = 7 gives 31:28, which fills the
                // 4-byte register.
                xml += "<Field range=\"" + std::to_string(f * 4 + 3) + ":" + std::to_string(f * 4) +
                       "\"><ShortName>F" + std::to_string(f) +
                       "</ShortName><LongName>Field</LongName><Access>Normal</Access>"
                       "<RGAccess>Other</RGAccess><Values><Entry><Value>0</Value>"
                       "<Description>off</Description></Entry><Entry><Value>1</Value>"
                       "<Description>on</Description></Entry></Values></Field>";
            }
            xml += "</Fields></Register>";
        }
        xml += "</Registers></Slice>";
    }
    return xml + "</Slices></IPCore>";
}

long PeakKiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Builds the input texts first and times only LoadXMLs. The texts stay alive during the load, so
// the printed peak includes them as well as the model.
void Run(int documents) {
    std::vector<std::string> xmls, names;
    std::string top = "<Top Name=\"bench\"><SubSystem Name=\"all\">";
    for (int i = 0; i < documents; ++i) {
        xmls.push_back(IPCore(i));
        // Appending, not operator+, sidesteps a false -Wrestrict of g++ 12 in release builds.
        std::string name = "P";
        name += std::to_string(i);
        names.push_back(name);
        // The id repeats the one IPCore writes for the same index. Bases advance by 0x400, the
        // span of one document, so module 1 starts at 0x40000400, right where module 0 ends.
        top += "<Module id=\"m" + std::to_string(i) + "\" base=\"" + Hex(0x40000000u + i * 0x400) +
               "\"><ShortName>P" + std::to_string(i) + "</ShortName></Module>";
    }
    top += "</SubSystem></Top>";
    std::size_t bytes = top.size();
    for (const std::string& xml : xmls) bytes += xml.size();

    korvane::QuarlinXML model;
    const auto start = std::chrono::steady_clock::now();
    model.LoadXMLs(xmls, names, top, "bench", "", nullptr, nullptr, "perbench.p");
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%6d documents, %8.1f MiB text: %8.3f s, %9.1f documents/s, peak %ld KiB\n",
                documents, bytes / 1048576.0, seconds, documents / seconds, PeakKiB());
}

}  // namespace

int main(int argc, char** argv) {
    const int base = argc > 1 ? std::atoi(argv[1]) : 100;
    // The smaller size must go first: the peak is that of the whole process so far, and after the
    // larger run the smaller one would show the larger one's figure.
    Run(base);
    Run(4 * base);
    return 0;
}
