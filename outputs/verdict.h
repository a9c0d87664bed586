// The verdict of a load case in plain words, from its rupture coefficient.
#pragma once

#include <string>

namespace karvo {

struct ResultsFile;
std::string caseVerdict(bool symmetricAnalysis, const ResultsFile& results);

}  // namespace karvo
