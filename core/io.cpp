#include "core/io.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

// isatty: the one call beyond standard C++, for OutputIsUtf8Terminal.
#include <unistd.h>

// The console itself: where the bytes go out and come in. In a web page
// (the program compiled to WebAssembly) the page's terminal is the console:
// output is handed to the page in the pieces written here, and a read
// sleeps, through Asyncify, until the page has typed input for it.
#if defined(__EMSCRIPTEN__)
#include <emscripten.h>

EM_JS(void, velmar_page_write, (const char* data, int length), {
  Module.velmarWrite(HEAPU8.slice(data, data + length));
});
// Waits for input and copies what there is, at most `size` bytes, to
// `buffer`; 0 at the end of the input.
EM_ASYNC_JS(int, velmar_page_read, (char* buffer, int size), {
  return await Module.velmarRead(buffer, size);
});

// Whether the page has input ready for a read (velmar-uci's Web Worker says
// so; the console program's page never asks).
EM_JS(int, velmar_page_input_ready, (), {
  return Module.velmarInputReady ? Module.velmarInputReady() : 0;
});

namespace velmar {
namespace {
bool WriteConsole(const char* data, std::size_t length) {
  velmar_page_write(data, static_cast<int>(length));
  return true;
}
char pageInput[256];
int pageInputUsed = 0;
int pageInputPos = 0;
int ReadConsoleByte() {
  if (pageInputPos == pageInputUsed) {
    pageInputUsed = velmar_page_read(pageInput, sizeof pageInput);
    pageInputPos = 0;
    if (pageInputUsed <= 0) return EOF;
  }
  return static_cast<unsigned char>(pageInput[pageInputPos++]);
}
bool ConsoleInputReady() { return pageInputPos < pageInputUsed || velmar_page_input_ready() != 0; }
}  // namespace
}  // namespace velmar
#else
namespace velmar {
namespace {
bool WriteConsole(const char* data, std::size_t length) {
  return std::fwrite(data, 1, length, stdout) == length && std::fflush(stdout) == 0 && !std::ferror(stdout);
}
int ReadConsoleByte() { return std::getchar(); }
bool ConsoleInputReady() { return false; }
}  // namespace
}  // namespace velmar
#endif

namespace velmar {
namespace {

// Output is collected here and handed to stdio in large pieces.
char outputBuffer[1 << 16];
std::size_t outputUsed = 0;
std::string* outputCapture = nullptr;

std::string_view memoryInput;
std::size_t memoryInputPos = 0;
bool inputFromMemory = false;
bool inputExhausted = false;
bool inputReadFailed = false;
int inputReadErrno = 0;
bool flushBeforeRead = true;
const char* programName = "velmar";

void DrainBuffer() {
  if (outputUsed == 0) return;
  if (outputCapture != nullptr) {
    outputCapture->append(outputBuffer, outputUsed);
    outputUsed = 0;
    return;
  }
  const std::size_t wanted = outputUsed;
  outputUsed = 0;
  if (!WriteConsole(outputBuffer, wanted)) {
    // Nothing sensible can go on once the console is gone.
    int err = errno;
    std::fprintf(stderr, "%s: cannot write to standard output: %s\n", programName, std::strerror(err));
    std::_Exit(1);
  }
}

// Whether a locale name ("de_DE.UTF-8@euro") names the UTF-8 character set;
// the C library compares character sets without case and punctuation too.
// (Unused in a WebAssembly build, whose output is never a UTF-8 terminal.)
[[maybe_unused]] bool LocaleIsUtf8(std::string_view locale) {
  const std::size_t dot = locale.find('.');
  if (dot == std::string_view::npos) return false;
  std::string_view charset = locale.substr(dot + 1);
  charset = charset.substr(0, charset.find('@'));
  char letters[8];
  std::size_t used = 0;
  for (char c : charset) {
    if (c == '-' || c == '_') continue;
    if (used == sizeof letters) return false;
    letters[used++] = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  }
  return std::string_view(letters, used) == "utf8";
}

}  // namespace

bool OutputIsUtf8Terminal() {
#ifdef __EMSCRIPTEN__
  // Emscripten's standard output always passes for a terminal, and its
  // environment for UTF-8 (LANG=C.UTF-8); the page converts byte 172 itself.
  return false;
#else
  if (outputCapture != nullptr || isatty(STDOUT_FILENO) != 1) return false;
  constexpr const char* localeVariables[] = {"LC_ALL", "LC_CTYPE", "LANG"};
  for (const char* variable : localeVariables) {
    const char* value = std::getenv(variable);
    if (value != nullptr && *value != '\0') return LocaleIsUtf8(value);
  }
  return false;
#endif
}

void WriteChar(char c) {
  if (outputUsed == sizeof outputBuffer) DrainBuffer();
  outputBuffer[outputUsed++] = c;
}

void WriteText(std::string_view text) {
  for (char c : text) WriteChar(c);
}

void WriteNumber(std::int64_t n) {
  char digits[24];
  int len = 0;
  // Work on the negative side so the most negative value needs no special case.
  std::int64_t v = n < 0 ? n : -n;
  do {
    digits[len++] = static_cast<char>('0' - v % 10);
    v /= 10;
  } while (v != 0);
  if (n < 0) WriteChar('-');
  while (len > 0) WriteChar(digits[--len]);
}

void WriteBlanks(int n) {
  for (int i = 0; i < n; ++i) WriteChar(' ');
}

void NewLine() { WriteChar('\n'); }

void FlushOutput() { DrainBuffer(); }

int ReadInputByte() {
  if (inputExhausted) return -1;
  if (inputFromMemory) {
    if (memoryInputPos >= memoryInput.size()) {
      inputExhausted = true;
      return -1;
    }
    return static_cast<unsigned char>(memoryInput[memoryInputPos++]);
  }
  // Whoever waits for input should see everything written so far.
  if (flushBeforeRead) FlushOutput();
  errno = 0;
  int c = ReadConsoleByte();
  if (c == EOF) {
    // A failed read ends the input as its end does; the caller tells them apart.
    if (std::ferror(stdin)) {
      inputReadFailed = true;
      inputReadErrno = errno;
    }
    inputExhausted = true;
    return -1;
  }
  return c;
}

bool InputReadyWithoutWait() {
  if (inputExhausted || inputFromMemory) return true;
  return ConsoleInputReady();
}

void SetFlushBeforeRead(bool on) { flushBeforeRead = on; }

bool InputExhausted() { return inputExhausted; }

bool InputReadFailed() { return inputReadFailed; }

void SetProgramName(const char* name) { programName = name; }

void ReportInputReadFailure() {
  FlushOutput();
  std::fprintf(stderr, "%s: cannot read standard input: %s\n", programName,
               std::strerror(inputReadErrno != 0 ? inputReadErrno : EIO));
}

void DiscardInputLine() {
  for (;;) {
    int c = ReadInputByte();
    if (c == -1 || c == '\n') return;
  }
}

void Pause() {
  WriteText(" Pausing ");
  NewLine();
  DiscardInputLine();
}

void UseMemoryIo(std::string_view input, std::string* capture) {
  FlushOutput();
  outputCapture = capture;
  memoryInput = input;
  memoryInputPos = 0;
  inputFromMemory = true;
  inputExhausted = false;
  inputReadFailed = false;
}

void RestoreStandardIo() {
  FlushOutput();
  outputCapture = nullptr;
  inputFromMemory = false;
  inputExhausted = false;
  inputReadFailed = false;
}

}  // namespace velmar
