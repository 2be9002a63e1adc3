#include "platform/files.h"

#include <vector>

#include "base/paths.h"
#include "base/text.h"

namespace kestrova {
namespace {

// Beyond this many taken temporary names something is wrong with the folder, not with our luck.
constexpr int kTemporaryNameTries = 100;

}  // namespace

Status MakePath(std::string_view path) {
    if (path.find('\\') == std::string_view::npos || path == "\\\\" || path.size() <= 3) return Success();
    std::string parent(path);
    if (!parent.empty() && parent.back() == '\\') parent.pop_back();
    size_t slash = parent.rfind('\\');
    if (slash == std::string::npos) return Success();
    parent.resize(slash + 1);
    // A parent that cannot be made shows in the folder's own failure below.
    MakePath(parent).IgnoreError();
    if (PathExists(path)) return Success();
    return CreateFolder(path);
}

Result<std::string> ReadWholeFile(std::string_view path) {
    InputFile file;
    TRY(file.Open(path));
    std::string text(static_cast<size_t>(file.Size()), '\0');
    if (!text.empty()) TRY(file.ReadAt(0, {reinterpret_cast<uint8_t*>(text.data()), text.size()}));
    return text;
}

bool SameFile(std::string_view a, std::string_view b) {
    Result<FileIdentity> first = IdentifyFile(a);
    Result<FileIdentity> second = IdentifyFile(b);
    return first && second && *first == *second;
}

ReplacingFile::~ReplacingFile() {
    if (m_temporary.empty()) return;
    // Not committed: the temporary file goes, whatever made the write stop.
    m_file.Close().IgnoreError();
    RemoveFile(m_temporary).IgnoreError();
}

Status ReplacingFile::Create(std::string_view path) {
    m_target = std::string(path);
    const std::string base = m_target + ".partial";
    for (int i = 1; i <= kTemporaryNameTries; ++i) {
        const std::string candidate = i == 1 ? base : base + std::to_string(i);
        Status created = m_file.Create(candidate, CreateMode::NewOnly);
        if (created) {
            m_temporary = candidate;
            return Success();
        }
        if (PathExists(candidate)) continue;  // taken: try the next name
        return created;
    }
    return Fail("cannot create a temporary file beside " + m_target + ": every name up to " + base +
                    std::to_string(kTemporaryNameTries) + " is taken",
                ErrorCode::Io);
}

Status ReplacingFile::Commit() {
    if (m_temporary.empty()) return Fail("nothing to commit for " + m_target);
    TRY(m_file.Close());
    TRY(RenameReplacing(m_temporary, m_target));
    m_temporary.clear();
    return Success();
}

}  // namespace kestrova
