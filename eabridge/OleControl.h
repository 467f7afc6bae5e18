#pragma once

// A control that an add-in has the program host in its side window or in a page: an object that makes its own
// widget inside the place the program gives it. The program holds the object as long as it hosts the control.

#include "Com.h"

class QWidget;

namespace trevolo {

inline constexpr std::int32_t OLEIVERB_SHOW = -1;

class IOleObject : public IUnknown {
public:
    using Base = IUnknown;
    static constexpr QUuid IID = Guid("00000112-0000-0000-C000-000000000046");
    // OLEIVERB_SHOW: makes the control's widget as a child of `site` (once) and shows it; `site` lays it out.
    virtual HRESULT DoVerb(std::int32_t verb, QWidget* site) = 0;
    // Destroys the control's widget; the object lives on until its last reference is released.
    virtual HRESULT Close() = 0;

protected:
    ~IOleObject() = default;
};

} // namespace trevolo
