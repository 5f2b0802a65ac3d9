#pragma once
// A fault in the shipped content: names the file and the field. It is a bug in the game's data;
// the app reports it and exits non-zero.

#include <stdexcept>
#include <string>

namespace Quillomb::Content {

class ContentError : public std::runtime_error {
  public:
    ContentError(std::string file, std::string field, const std::string& problem)
        : std::runtime_error(file + ": " + field + ": " + problem),
          file_(std::move(file)),
          field_(std::move(field)) {}

    /// The content file, as given to the loader.
    const std::string& file() const { return file_; }
    /// Path of the faulty field inside the file, like "elements[2].startPrice".
    const std::string& field() const { return field_; }

  private:
    std::string file_;
    std::string field_;
};

}  // namespace Quillomb::Content
