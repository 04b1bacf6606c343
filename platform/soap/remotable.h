#pragma once
// TRemotable, the root of every SOAP data class, and the ownership helpers its descendants use.
//
// A data object owns the objects its properties reference. Its destructor frees, in this order,
// the elements of each array-of-objects property (slot cleared before the element is freed, empty
// slots skipped, array emptied afterwards) and then each object-valued property (field cleared
// before the object is freed). Every free goes through the virtual destructor of TRemotable.
//
// A setter of an object or array-of-objects property hands back the objects it replaced, so that
// nothing leaks and nothing the caller still uses is freed behind its back: an object that the new
// value still holds is not handed back.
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

/// Stores `value` in `field`; returns the object it replaced unless it is `value` itself.
template <class T>
std::unique_ptr<T> ReplaceObject(T*& field, T* value) {
    T* old = field;
    field = value;
    return std::unique_ptr<T>(old == value ? nullptr : old);
}

/// Stores `value` in `field`; returns the elements of the replaced array that `value` no longer
/// holds, each once, in index order.
template <class T>
std::vector<std::unique_ptr<T>> ReplaceArray(std::vector<T*>& field, const std::vector<T*>& value) {
    std::vector<T*> old;
    old.swap(field);
    field = value;
    std::unordered_set<T*> kept(value.begin(), value.end());
    std::vector<std::unique_ptr<T>> released;
    for (T* element : old)
        if (element && kept.insert(element).second) released.emplace_back(element);
    return released;
}

} // namespace soap
