import QtQuick
import Velmora
import Velmora.DashboardCards

// Keeps a scrolling view at most `maxWidth` wide, centred, on wide windows; narrower ones are unaffected.
Item {
    id: wrapper
    objectName: "desktop-responsive-wrapper"
    property real maxWidth: 1400
    default property alias content: box.data
    Item {
        id: box
        objectName: "desktop-responsive-box"
        width: Math.min(wrapper.width, wrapper.maxWidth)
        height: wrapper.height
        x: Math.round((wrapper.width - width) / 2)
    }
}
