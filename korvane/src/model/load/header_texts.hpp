#pragma once

#include <ctime>
#include <string>

namespace korvane::model {

/// The three header texts that the output files begin with.
struct HeaderTexts {
    std::string svnHeader;
    std::string pHeader;
    std::string mHeader;
};

/// The P and M file headers for P file `fileName`, dated `now`; throws QuarlinXMLException
/// when `fileName` is shorter than two characters.
HeaderTexts PrepareHeaders(const std::string& fileName, const std::tm& now);
/// The M file name belonging to P file `fileName` («perabc.p» gives «menabc.m»).
std::string MFileName(const std::string& fileName);

}  // namespace korvane::model
