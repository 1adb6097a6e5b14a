#include "images/TextureLookup.h"

#include <unistd.h>

#include <QFileInfo>
#include <QString>

// A static library's resources must be registered by name; the resource
// compiler does it only for code linked into the program.
static void registerDefaultImages() { Q_INIT_RESOURCE(default_images); }

#ifndef FERNWICK_DATA_RELATIVE
#define FERNWICK_DATA_RELATIVE "../share/fernwick"
#endif

namespace fernwick {

namespace {

std::string executableDir() {
    char buffer[4096];
    const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) return std::string();
    return folderOf(std::string(buffer, static_cast<std::size_t>(n)));
}

bool isFile(const std::string& path) { return QFileInfo(QString::fromStdString(path)).isFile(); }

// The built-in copy of a default image, or "".
std::string builtInCopy(const std::string& local) {
    static const bool registered = (registerDefaultImages(), true);
    (void)registered;
    if (local == "img/bark256.jpg" || local == "img/leaf256.jpg") return ":/" + local;
    return std::string();
}

}  // namespace

std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return std::string();
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::vector<std::string> dataFolders() {
    const std::string exe = executableDir();
    if (exe.empty()) return {};
    return {exe + "/" + FERNWICK_DATA_RELATIVE, exe};
}

std::string locateTextureFile(const std::string& stored, const std::string& designFolder) {
    std::string local = stored;
    for (char& c : local) {
        if (c == '\\') c = '/';
    }
    if (isFile(local)) return local;
    // Here a backslash may also be part of a file name the dialog returned.
    if (local != stored && isFile(stored)) return stored;
    if (local.empty() || local[0] == '/') return local;

    std::vector<std::string> folders;
    if (!designFolder.empty()) folders.push_back(designFolder);
    for (const std::string& data : dataFolders()) folders.push_back(data);
    for (const std::string& folder : folders) {
        const std::string candidate = folder + "/" + local;
        if (isFile(candidate)) return candidate;
    }
    const std::string builtIn = builtInCopy(local);
    return builtIn.empty() ? local : builtIn;
}

}  // namespace fernwick
