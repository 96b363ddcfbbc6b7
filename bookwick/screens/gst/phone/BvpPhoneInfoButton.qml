import QtQuick
import Velmora
import Velmora.WorkspaceKit

// "What is this?": opens a sheet with the report's title and what it shows.
//   title; description; onTap (function): the page opens the sheet through its dialog host.
Item {
    id: button
    objectName: "bvp-phone-info"
    property string title
    property string description
    property var onTap: null
    implicitWidth: 44
    implicitHeight: 44
    Accessible.name: "What is this?"
    WsIcon { anchors.centerIn: parent; name: "info"; size: 22; color: AppColors.textPrimary }
    HoverHandler { id: hover }
    VToolTip { text: "What is this?"; visible: hover.hovered; delay: 500 }
    VTapArea {
        radius: 22
        onTapped: if (typeof button.onTap === "function") button.onTap()
    }
}
