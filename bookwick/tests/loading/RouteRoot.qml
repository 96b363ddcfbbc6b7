import QtQuick
import Velmora

// The navigator's stack alone, for pages that test what lies on top.
Item {
    NavigatorHost {
        anchors.fill: parent
    }
}
