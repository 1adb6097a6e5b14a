#pragma once

#include <string>
#include <vector>

namespace fernwick {

// Writes several files as one set, such as a mesh and the images it names:
// every new file is written in full to a temporary beside its target first,
// and only then are the targets replaced. When anything fails, the files
// already replaced get their old content back and files that did not exist
// before are removed, so the earlier set stays whole and no new file is left.
// A target that is a stream or a device is written in place after the rest.
// A target that is a folder, or a file its owner keeps read-only, is
// refused. Sets committed at once into one folder replace their files one
// set after the other (the folder is locked meanwhile), so two runs writing
// the same names never leave files of both.
class FileSetWriter {
public:
    FileSetWriter() = default;
    FileSetWriter(const FileSetWriter&) = delete;
    FileSetWriter& operator=(const FileSetWriter&) = delete;
    // A set never committed leaves nothing behind, not even the given temporaries.
    ~FileSetWriter() { rollBack(); }

    // Takes the data over: pass it with std::move when it is large.
    void add(const std::string& path, std::string data);
    // Content already written in full to the file temp, which the set now
    // owns: renamed over path (temp must then be beside it), or, for a
    // stream or device, copied into it and removed.
    void addFile(const std::string& path, const std::string& temp);
    // Makes the set a main file with files beside it (a mesh's buffer, its
    // images and materials): one of those never replaces a file this run
    // reads, nor one that the main file as it is now does not name (owned:
    // their paths), such as another set's image or a file of the user's.
    void setMain(const std::string& path, std::vector<std::string> owned);
    // False with "PATH: reason" in *error (when given).
    bool commit(std::string* error);

    // Lets a test interrupt the set: the step-th temporary write (0-based)
    // fails, or the step-th replacement does.
    void failWrite(size_t step) { failWrite_ = step; }
    void failReplace(size_t step) { failReplace_ = step; }

private:
    struct Entry {
        std::string path;
        std::string data;
        std::string temp;    // the new content, once written
        std::string backup;  // a link to (or copy of) the old content, when there was one
        bool replaced = false;
        bool stream = false;  // not a regular file: written in place, last
        bool written = false;  // temp was given, not data
        int tempSlot = -1;    // where a signal finds temp and backup to remove them
        int backupSlot = -1;
        int refusal = 0;      // why path cannot be written (a link to itself), found on adding
    };
    void rollBack();
    bool prepare(std::string& message);
    bool replaceAll(std::string& message);
    bool writeStreams(std::string& message);
    std::string sideRefusal(const Entry& e) const;
    std::vector<Entry> entries_;
    std::string main_;  // empty: every file of the set is its own
    std::vector<std::string> owned_;
    size_t failWrite_ = static_cast<size_t>(-1);
    size_t failReplace_ = static_cast<size_t>(-1);
};

}  // namespace fernwick
