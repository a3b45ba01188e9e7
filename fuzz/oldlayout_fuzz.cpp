// Random Cards directories in the older layout (NAME.crd / NAME.spc beside
// folders, in any letter case, with names in code page 936, links to files
// outside) through the conversion into folders: whatever it does, every file's
// content is still there afterwards, none is overwritten, and nothing outside
// the Cards directory changes.
#include "fuzz/fuzzsupport.h"
#include "platform/errors.h"
#include "store/cardfolders.h"
#include "store/oldlayout.h"

#include <QFile>

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace velmora;

namespace {

// Name pieces that meet the conversion's cases: the suffixes in any case, the
// folder's own file name, spaces, a name in code page 936 ("您"), a dot name.
const char* const kPieces[]
    = { "a", "B", "card", "Card", " ", ".crd", ".CRD", ".Crd", ".spc", ".SPC", ".Spc", "\xC4\xFA", ".", "x" };

std::string name(FuzzedDataProvider& in)
{
    std::string out;
    const int parts = in.ConsumeIntegralInRange(1, 4);
    for (int i = 0; i < parts; ++i)
        out += kPieces[in.ConsumeIntegralInRange<size_t>(0, std::size(kPieces) - 1)];
    return out == "." ? "dot" : out;
}

void writeFile(const fs::path& p, const std::string& content)
{
    std::ofstream(p, std::ios::binary) << content;
}

// Path below root -> content, of every regular file (links not followed).
std::map<std::string, std::string> files(const fs::path& root)
{
    std::map<std::string, std::string> out;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(root, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_regular_file(ec) || it->is_symlink(ec))
            continue;
        std::ifstream f(it->path(), std::ios::binary);
        out[fs::relative(it->path(), root).string()]
            = std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    }
    return out;
}

std::vector<std::string> contents(const std::map<std::string, std::string>& m)
{
    std::vector<std::string> out;
    for (const auto& [path, content] : m)
        out.push_back(content);
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider in(data, size);
    const fs::path root = QFile::encodeName(fuzz::scratchFolder()).toStdString();
    const fs::path cards = root / "Cards";
    const fs::path outside = root / "outside";
    fs::create_directories(cards);
    fs::create_directories(outside);
    writeFile(outside / "victim", "outside file");

    int serial = 0;
    const int entries = in.ConsumeIntegralInRange(0, 12);
    for (int i = 0; i < entries; ++i) {
        const fs::path p = cards / name(in);
        std::error_code ec;
        if (fs::exists(fs::symlink_status(p, ec)))
            continue;
        // Each file's content is unique, so a lost or overwritten one shows.
        const std::string content = "#" + std::to_string(++serial) + ":" + in.ConsumeRandomLengthString(16);
        switch (in.ConsumeIntegralInRange(0, 4)) {
        case 0: // a folder of the current layout, holding its own card files
            fs::create_directory(p, ec);
            writeFile(p / (in.ConsumeBool() ? "card.Crd" : "card.crd"), content);
            if (in.ConsumeBool())
                writeFile(p / "card.Spc", content + "/spc");
            break;
        case 1:
            fs::create_symlink(outside / "victim", p, ec);
            break;
        case 2:
            fs::create_directory_symlink(outside, p, ec);
            break;
        default:
            writeFile(p, content);
            break;
        }
    }

    const auto cardsBefore = files(cards);
    const auto outsideBefore = files(outside);
    try {
        convertOldCardFiles(QFile::decodeName(QByteArray::fromStdString(cards.string())));
    } catch (const FileError&) {
        // A conversion that stops with an error still may not lose anything.
    }
    const auto cardsAfter = files(cards);
    fuzz::check(files(outside) == outsideBefore, "the conversion changed a file outside Cards");
    const std::vector<std::string> before = contents(cardsBefore), after = contents(cardsAfter);
    fuzz::check(std::includes(after.begin(), after.end(), before.begin(), before.end()),
        "the conversion lost or overwrote a card file's content");
    return 0;
}
