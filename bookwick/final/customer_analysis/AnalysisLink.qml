pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.Report

// A text button of the analysis reports: the words in the action style and accent colour, greyed when off.
//   text; active; clicked().
Item {
    id: link
    property string text
    property bool active: true
    signal clicked()
    implicitWidth: label.implicitWidth + 8
    implicitHeight: Math.max(44, label.implicitHeight + 12)
    width: Math.min(implicitWidth, parent ? parent.width : implicitWidth)
    height: implicitHeight
    StyledText {
        id: label
        x: 4
        width: link.width - 8
        anchors.verticalCenter: parent.verticalCenter
        role: "reportAction"
        tint: link.active ? AppColors.accent : AppColors.muted
        wrapMode: Text.Wrap
        text: link.text
    }
    VTapArea { enabled: link.active; Accessible.name: link.text; onTapped: link.clicked() }
}
