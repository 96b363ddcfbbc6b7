import QtQuick

// Placed above phone kit views, it switches them to their compact sizes (MobUi.compactAbove finds it).
// It is as large as its children.
Item {
    objectName: "mobCompact"
    readonly property bool mobCompactMarker: true
    implicitWidth: childrenRect.width
    implicitHeight: childrenRect.height
}
