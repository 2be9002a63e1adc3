// Register.exe: registers ("+") or unregisters ("-") the in-process COM server whose path is the
// command tail without its last character, the way regsvr32 /s does, without any dialog.
//
// Exit codes: 0 done, 1 no flag, 2 the library does not load, 3 it has no such entry point,
// 4 the entry point reported a failure.
#include <windows.h>
#include <ole2.h>

#include <string>

#include "base/text.h"
#include "platform/processes.h"

namespace {

using ServerEntry = HRESULT(STDAPICALLTYPE*)();

int CallServer(const std::string& path, bool doRegister) {
    HMODULE library = LoadLibraryExA(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (!library) return 2;
    const char* entryName = doRegister ? "DllRegisterServer" : "DllUnregisterServer";
    auto entry = reinterpret_cast<ServerEntry>(reinterpret_cast<void*>(GetProcAddress(library, entryName)));
    const int result = !entry ? 3 : SUCCEEDED(entry()) ? 0 : 4;
    FreeLibrary(library);
    return result;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    std::string tail = kestrova::Trim(kestrova::CommandTail(GetCommandLineA()));
    if (tail.size() < 2 || (tail.back() != '+' && tail.back() != '-')) return 1;
    const bool doRegister = tail.back() == '+';
    tail.pop_back();
    std::string path = kestrova::Trim(tail);
    if (path.size() >= 2 && path.front() == '"' && path.back() == '"') path = path.substr(1, path.size() - 2);

    const HRESULT ole = OleInitialize(nullptr);
    const int result = CallServer(path, doRegister);
    if (SUCCEEDED(ole)) OleUninitialize();
    return result;
}
