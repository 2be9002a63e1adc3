// inflate.exe: expands the compressed packed file named by the whole command tail (see inflate_file.h).
// The exit code is the InflateStatus: 0 when the expanded file is complete.
#include <windows.h>

#include <string>

#include "base/text.h"
#include "platform/processes.h"
#include "tools/inflate/inflate_file.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    // A path with blanks may come in quotes; the player passes it bare, as the whole tail.
    std::string path = kestrova::Trim(kestrova::CommandTail(GetCommandLineA()));
    if (path.size() >= 2 && path.front() == '"' && path.back() == '"') path = path.substr(1, path.size() - 2);
    return static_cast<int>(kestrova::InflateCompressedFile(path));
}
