/*
 * Wraps a std::vector and raises an event after the vector has changed, so a handler that reads
 * the list sees the new contents. The events carry no argument: a listener learns that something
 * changed, not which item. Bulk and positional edits stay silent, and a caller whose listeners
 * must know about them has to raise the public event itself.
 */
#pragma once
// A growable list that announces single additions and removals.

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <utility>
#include <vector>

#include "engine/core/Event.h"

namespace Quillomb::Utils {

template <class T>
class ObservableList {
  public:
    using value_type = T;
    using iterator = typename std::vector<T>::iterator;
    using const_iterator = typename std::vector<T>::const_iterator;

    Engine::Event<> Added;
    Engine::Event<> Removed;

    ObservableList() = default;
    // The starting items raise nothing, as nobody can have subscribed yet.
    ObservableList(std::initializer_list<T> items) : items_(items) {}

    /// Appends the item, then raises Added.
    void Add(T item) {
        items_.push_back(std::move(item));
        Added.Raise();
    }

    /// Removes the first equal item, then raises Removed whether or not it was found.
    /// Returns whether an item was removed.
    bool Remove(const T& item) {
        auto it = std::find(items_.begin(), items_.end(), item);
        bool found = it != items_.end();
        // Later duplicates stay: removing 1 from {1, 2, 1} leaves {2, 1}.
        if (found) items_.erase(it);
        Removed.Raise();
        return found;
    }

    // Everything below raises nothing.
    template <class Range>
    void AddRange(const Range& range) {
        // The range must not be this list itself, since std::vector does not accept its own
        // iterators here.
        items_.insert(items_.end(), std::begin(range), std::end(range));
    }
    template <class Range>
    void InsertRange(std::size_t index, const Range& range) {
        items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(index), std::begin(range),
                      std::end(range));
    }
    // The index may run from 0 to Count(), where Count() appends; it is not checked.
    void Insert(std::size_t index, T item) {
        items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(index), std::move(item));
    }
    // The index must be below Count(); unlike operator[], this does not check it.
    void RemoveAt(std::size_t index) {
        items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(index));
    }
    void Clear() { items_.clear(); }

    // Uses at(), so an index out of range throws std::out_of_range.
    T& operator[](std::size_t i) { return items_.at(i); }
    const T& operator[](std::size_t i) const { return items_.at(i); }
    std::size_t Count() const { return items_.size(); }
    bool Contains(const T& item) const {
        return std::find(items_.begin(), items_.end(), item) != items_.end();
    }
    /// Index of the first equal item, or -1.
    int IndexOf(const T& item) const {
        auto it = std::find(items_.begin(), items_.end(), item);
        return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
    }
    // Returns copies in list order; changing them leaves the list as it is.
    template <class Pred>
    std::vector<T> FindAll(Pred pred) const {
        std::vector<T> out;
        for (const auto& x : items_)
            if (pred(x)) out.push_back(x);
        return out;
    }

    iterator begin() { return items_.begin(); }
    iterator end() { return items_.end(); }
    const_iterator begin() const { return items_.begin(); }
    const_iterator end() const { return items_.end(); }
    const std::vector<T>& Items() const { return items_; }

  private:
    std::vector<T> items_;
};

}  // namespace Quillomb::Utils
