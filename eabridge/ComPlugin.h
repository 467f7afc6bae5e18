#pragma once

// What an add-in plugin offers the program: the class objects of the classes it serves. A plugin is a Qt plugin in the
// program folder's addins/ whose metadata lists those classes, so the program finds a class without loading every
// library:
//
//     { "Classes": [ { "ClassID": "{78D9FFEC-B272-42E3-A4D2-1572B73446C3}" },
//                    { "ClassID": "{...}", "ProgID": "Vendor.Control" } ] }
//
// A class with a ProgID is a control that the program can host in a window or a page (see OleControl.h).

#include "Com.h"

#include <QtPlugin>

namespace trevolo {

class IComPlugin {
public:
    virtual ~IComPlugin() = default;
    // The class object (asked for as `iid`, normally IClassFactory) of the class `clsid`; CLASS_E_CLASSNOTAVAILABLE
    // when the plugin does not serve that class.
    virtual HRESULT GetClassObject(const QUuid& clsid, const QUuid& iid, void** object) = 0;
};

} // namespace trevolo

#define TrevoloComPlugin_iid "nl.quorvant.Trevolo.IComPlugin/1.0"
Q_DECLARE_INTERFACE(trevolo::IComPlugin, TrevoloComPlugin_iid)
