#pragma once
// A record of the save file: copies live data into itself, back out, or resets the live data.

namespace Quillomb::Data {

class ISavable {
  public:
    virtual ~ISavable() = default;
    /// Copies the live data into the record.
    virtual void Save() = 0;
    /// Copies the record into the live data.
    virtual void Load() = 0;
    /// Puts the live data into its first-run state.
    virtual void LoadDefault() = 0;
};

}  // namespace Quillomb::Data
