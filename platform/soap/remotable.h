#pragma once
// TRemotable, the root of every SOAP data class, and the ownership helpers its descendants use.
//
// A data object owns the objects its properties reference. Its destructor frees, in this order,
// the elements of each array-of-objects property (slot cleared before the element is freed, empty
// slots skipped, array emptied afterwards) and then each object-valued property (field cleared
// before the object is freed). Every free goes through the virtual destructor of TRemotable.
//
// Ownership passes only through std::unique_ptr, so that an object never has two owners and nothing
// leaks. For an object property X of class T and an array-of-objects property Xs of element class T:
//   T* X() const                       the object, still owned by the data object (may be null)
//   [[nodiscard]] unique_ptr<T> SetX(unique_ptr<T>)      takes the new object, hands back the old one
//   [[nodiscard]] unique_ptr<T> TakeX()                  hands back the object, leaves none
//   const vector<T*>& Xs() const       the elements, still owned
//   [[nodiscard]] vector<unique_ptr<T>> SetXs(vector<unique_ptr<T>>)   takes the new elements, hands
//                                      back the old ones slot for slot
//   [[nodiscard]] vector<unique_ptr<T>> TakeXs()          hands back the elements, leaves the array empty
// Moving an object from one data object to another is `auto old = b.SetX(a.TakeX());`. The setters
// set the presence flag; Take leaves it as it is.
#include <memory>
#include <unordered_set>
#include <vector>

namespace soap {

struct TypeInfo;

class TRemotable {
public:
    TRemotable() = default;
    virtual ~TRemotable();
    TRemotable(const TRemotable&) = delete;
    TRemotable& operator=(const TRemotable&) = delete;
};

/// Frees an owned object: clears the field, then frees the object through the root class.
template <class T>
void FreeObject(T*& field) {
    TRemotable* object = field;
    field = nullptr;
    delete object;
}

/// Frees the elements of an owned array in index order (each slot cleared first, empty slots
/// skipped), then empties the array.
template <class T>
void FreeArray(std::vector<T*>& items) {
    for (auto& slot : items) {
        TRemotable* element = slot;
        slot = nullptr;
        delete element;
    }
    items.clear();
}

/// Takes `value` into `field` and hands back the object the field held (none when `value` is that object).
template <class T>
[[nodiscard]] std::unique_ptr<T> AdoptObject(T*& field, std::unique_ptr<T> value) {
    if (value && value.get() == field) {
        (void)value.release(); // already held: one owner stays
        return nullptr;
    }
    std::unique_ptr<T> old(field);
    field = value.release();
    return old;
}

/// Hands back the object the field holds and leaves the field empty.
template <class T>
[[nodiscard]] std::unique_ptr<T> TakeObject(T*& field) {
    std::unique_ptr<T> old(field);
    field = nullptr;
    return old;
}

/// Hands back the elements of the array, slot for slot (an empty slot as an empty pointer), and empties it.
template <class T>
[[nodiscard]] std::vector<std::unique_ptr<T>> TakeArray(std::vector<T*>& field) {
    std::vector<T*> old;
    old.swap(field);
    std::vector<std::unique_ptr<T>> taken;
    taken.reserve(old.size());
    for (T* element : old) taken.emplace_back(element);
    return taken;
}

/// Takes the elements of `value` into the array, slot for slot, and hands back the elements it held before
/// (as TakeArray does); an element that `value` holds again stays held and is not handed back.
template <class T>
[[nodiscard]] std::vector<std::unique_ptr<T>> AdoptArray(std::vector<T*>& field, std::vector<std::unique_ptr<T>> value) {
    std::vector<std::unique_ptr<T>> old = TakeArray(field);
    std::unordered_set<T*> held;
    field.reserve(value.size());
    for (auto& element : value) {
        T* raw = element.release();
        if (raw && !held.insert(raw).second) raw = nullptr; // the same object twice: one slot owns it
        field.push_back(raw);
    }
    for (auto& element : old)
        if (held.count(element.get())) (void)element.release();
    return old;
}

} // namespace soap
