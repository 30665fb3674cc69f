#pragma once

#include <string>
#include <string_view>

namespace tovrin::test {

// A fresh folder under $TMPDIR (or /tmp), removed with everything in it.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

std::string readBytes(const std::string& path);
void writeBytes(const std::string& path, const std::string& bytes);
// Notepad's "Unicode": the text as UTF-16LE after its byte-order mark.
std::string utf16Le(std::u16string_view text);
// What another program's safe save does: a new file renamed over the old one.
void replaceBytes(const std::string& path, const std::string& bytes);

}  // namespace tovrin::test
