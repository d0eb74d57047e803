/* A stand-in kingpin.exe for the start through Wine: writes what Windows handed it (the command
 * line as GetCommandLineW gives it, the arguments as CommandLineToArgvW splits it, and the
 * current directory) as UTF-8 lines into start-record.txt beside the program itself, then
 * ends. Built with mingw-w64; no C runtime beyond the Windows API is used. */

#include <windows.h>
/* shellapi.h needs the types windows.h gives. */
#include <shellapi.h>

static void writeUtf8(HANDLE file, const wchar_t* prefix, const wchar_t* text) {
    const wchar_t* parts[] = {prefix, text, L"\n"};
    for (int i = 0; i < 3; ++i) {
        char bytes[4 * 32768];
        const int length =
            WideCharToMultiByte(CP_UTF8, 0, parts[i], -1, bytes, sizeof bytes, NULL, NULL);
        DWORD written = 0;
        if (length > 1)
            WriteFile(file, bytes, (DWORD)(length - 1), &written, NULL);
    }
}

int wmain(void) {
    wchar_t self[32768];
    const DWORD length = GetModuleFileNameW(NULL, self, 32768);
    if (length == 0 || length >= 32768)
        return 2;
    wchar_t* slash = self + length;
    while (slash > self && *slash != L'\\')
        --slash;
    lstrcpyW(slash + 1, L"start-record.txt");
    const HANDLE file =
        CreateFileW(self, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return 3;

    const wchar_t* commandLine = GetCommandLineW();
    writeUtf8(file, L"command line: ", commandLine);
    int count = 0;
    wchar_t** arguments = CommandLineToArgvW(commandLine, &count);
    for (int i = 1; arguments != NULL && i < count; ++i)
        writeUtf8(file, L"argument: ", arguments[i]);
    LocalFree(arguments);
    wchar_t directory[32768];
    if (GetCurrentDirectoryW(32768, directory) == 0)
        lstrcpyW(directory, L"?");
    writeUtf8(file, L"current directory: ", directory);
    CloseHandle(file);
    return 0;
}
