/*
 * Makes and recognises the names of output temporaries: a hidden name built from the output's
 * name, a fixed marker and six random letters or digits. The platform cleanup code uses
 * isTemporaryName to pick its candidates.
 */
#include "outputtemporaries.h"

#include "outputtemporaries_platform.h"

#include <chrono>
#include <cstdint>

namespace {

const std::string kMarker = ".tiffjoin-";
constexpr size_t kSuffixLength = 6;
const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr size_t kAlphabetSize = sizeof kAlphabet - 1;

bool isSuffixChar(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

} // namespace

std::string temporaryNameFor(const std::string &outputName)
{
    unsigned char random[kSuffixLength];
    if (!fillRandom(random, sizeof random)) {
        // No entropy source: the clock still keeps names apart; O_EXCL does the rest.
        uint64_t seed = uint64_t(std::chrono::steady_clock::now().time_since_epoch().count());
        // Without entropy, each step of a linear congruential generator seeded from the clock
        // yields one byte from its top eight bits.
        for (unsigned char &r : random) {
            seed = seed * 6364136223846793005u + 1442695040888963407u;
            r = static_cast<unsigned char>(seed >> 56);
        }
    }
    // Room in NAME_MAX for the dot and the suffix.
    std::string name = "." + outputName.substr(0, 200) + kMarker;
    for (unsigned char r : random)
        name += kAlphabet[r % kAlphabetSize];
    return name;
}

bool isTemporaryName(const std::string &entry)
{
    const size_t tail = kMarker.size() + kSuffixLength;
    // The shortest accepted name has 18 characters: a dot, at least one name character, the
    // 10-character marker and 6 suffix characters.
    if (entry.size() < 2 + tail || entry[0] != '.')
        return false;
    const size_t marker = entry.size() - tail;
    if (entry.compare(marker, kMarker.size(), kMarker) != 0)
        return false;
    for (size_t i = marker + kMarker.size(); i < entry.size(); ++i) {
        if (!isSuffixChar(entry[i]))
            return false;
    }
    return true;
}
