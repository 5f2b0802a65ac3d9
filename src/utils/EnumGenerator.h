#pragma once
// Steps through the values of an enumeration and wraps around.
//
// An enumeration takes part by specialising EnumMembers with every value:
//   template <> struct Quillomb::Utils::EnumMembers<Gender> {
//       static constexpr std::array values{Gender::Male, Gender::Female};
//   };

#include <algorithm>
#include <cstddef>
#include <type_traits>
#include <vector>

namespace Quillomb::Utils {

template <class T>
struct EnumMembers;

template <class T>
class EnumGenerator {
    static_assert(std::is_enum_v<T>);

  public:
    /// An independent cursor over the values, placed before the first one.
    class Cursor {
      public:
        explicit Cursor(const std::vector<T>* values) : values_(values) {}
        /// Advances; false once past the last value.
        bool MoveNext() {
            if (index_ < static_cast<std::ptrdiff_t>(values_->size())) ++index_;
            return index_ < static_cast<std::ptrdiff_t>(values_->size());
        }
        T Current() const { return (*values_)[static_cast<std::size_t>(index_)]; }
        void Reset() { index_ = -1; }

      private:
        const std::vector<T>* values_;
        std::ptrdiff_t index_ = -1;
    };

    std::vector<T> enumValues;
    Cursor enumEnumerator{&enumValues};

    EnumGenerator() {
        const auto& all = EnumMembers<T>::values;
        enumValues.assign(std::begin(all), std::end(all));
        std::sort(enumValues.begin(), enumValues.end(), [](T a, T b) {
            using U = std::underlying_type_t<T>;
            return static_cast<U>(a) < static_cast<U>(b);
        });
        enumEnumerator = Cursor(&enumValues);
    }
    EnumGenerator(const EnumGenerator& o) : enumValues(o.enumValues), enumEnumerator(&enumValues) {}
    EnumGenerator& operator=(const EnumGenerator&) = delete;

    /// All values in ascending numeric order.
    std::vector<T> GetEnumValues() const { return enumValues; }

    /// The next value, wrapping around after the last: A, B, A, B, ...
    T GetNext() {
        if (!enumEnumerator.MoveNext()) {
            enumEnumerator.Reset();
            enumEnumerator.MoveNext();
        }
        return enumEnumerator.Current();
    }

    /// A new cursor that does not move the one GetNext uses.
    Cursor GetEnumerator() const { return Cursor(&enumValues); }

    auto begin() const { return enumValues.begin(); }
    auto end() const { return enumValues.end(); }
};

}  // namespace Quillomb::Utils
