import QtQuick
import Velmora
import Velmora.Report
import Velmora.Final.Shared

// The "as on" button of the dues, chase, receivables and stock screens: a calendar icon and the day.
//   asOn (yyyyMMdd or yyyy-MM-dd), onPressed (a function; the screens open chooseAuditAsOnDate from it).
Rectangle {
    id: button
    objectName: "auditAsOnButton"
    property string asOn
    property var onPressed: null
    // The theme's picker accent, or the page's own on a page that stays light.
    property color accent: FinalPickerLook.accent
    readonly property var style: OnbPalette.plain(OnbPalette.context, 14, 600, button.accent)
    implicitWidth: row.implicitWidth + 20
    implicitHeight: Math.max(44, row.implicitHeight + 12)
    radius: 10
    color: hover.hovered ? FinalPickerLook.accentTint : "transparent"
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: label.text
    Keys.onReturnPressed: if (typeof onPressed === "function") onPressed()
    Keys.onSpacePressed: if (typeof onPressed === "function") onPressed()

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 6
        FinalPickerIcon { name: "calendar"; size: 18; color: button.accent; anchors.verticalCenter: parent.verticalCenter }
        VText {
            id: label
            objectName: "auditAsOnLabel"
            anchors.verticalCenter: parent.verticalCenter
            text: AuditDates.asOnLabel(button.asOn)
            font: button.style.font
            color: button.accent
        }
    }
    HoverHandler { id: hover }
    VTapArea {
        enabled: typeof button.onPressed === "function"
        onTapped: button.onPressed()
    }
    VFocusRing {}
}
