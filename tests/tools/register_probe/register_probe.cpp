// A stand-in plug-in for the Register.exe tests: its registration entry points leave a marker file
// beside the library ("<dll>.marker" holding "registered" or "unregistered"), or fail when the
// environment variable KESTROVA_PROBE_FAIL is set.
#include <windows.h>

#include <cstring>
#include <string>

namespace {

HMODULE g_self = nullptr;

HRESULT Mark(const char* word) {
    if (GetEnvironmentVariableA("KESTROVA_PROBE_FAIL", nullptr, 0) > 0) return E_FAIL;
    char path[MAX_PATH + 1] = {};
    GetModuleFileNameA(g_self, path, MAX_PATH);
    const std::string marker = std::string(path) + ".marker";
    HANDLE f = CreateFileA(marker.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE) return E_FAIL;
    DWORD written = 0;
    WriteFile(f, word, static_cast<DWORD>(std::strlen(word)), &written, nullptr);
    CloseHandle(f);
    return S_OK;
}

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) g_self = instance;
    return TRUE;
}

extern "C" __declspec(dllexport) HRESULT STDAPICALLTYPE DllRegisterServer() { return Mark("registered"); }
extern "C" __declspec(dllexport) HRESULT STDAPICALLTYPE DllUnregisterServer() { return Mark("unregistered"); }
