#pragma once
// Freshly built data objects handed to the setters of the SOAP data classes, which take ownership only as
// std::unique_ptr: own(p) for one object, own({a, nullptr, b}) or own(vector) for the elements of an array
// (nullptr for an empty slot; elements of derived element classes allowed).
#include "platform/soap/remotable.h"

#include <initializer_list>
#include <memory>
#include <vector>

namespace testing_soap {

template <class T>
std::unique_ptr<T> own(T* object) {
    return std::unique_ptr<T>(object);
}

/// The elements of an array value, converted to the owning array of the property's element class.
class OwnedElements {
public:
    OwnedElements(std::initializer_list<soap::TRemotable*> elements) : elements_(elements) {}
    template <class T>
    OwnedElements(const std::vector<T*>& elements) : elements_(elements.begin(), elements.end()) {}

    template <class T>
    operator std::vector<std::unique_ptr<T>>() && {
        std::vector<std::unique_ptr<T>> owned;
        for (soap::TRemotable* element : elements_) owned.emplace_back(static_cast<T*>(element));
        elements_.clear();
        return owned;
    }

private:
    std::vector<soap::TRemotable*> elements_;
};

inline OwnedElements own(OwnedElements elements) { return elements; }

} // namespace testing_soap
