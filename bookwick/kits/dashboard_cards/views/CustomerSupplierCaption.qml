import QtQuick
import Velmora
import Velmora.DashboardCards

// The caption of a party that is both a customer and a supplier: its label and an information icon; a tap
// explains it in an alert. Without an activity it takes no space.
//   activity: {label, info} or null; font and color: the caption's text style.
Item {
    id: caption
    objectName: "customer-supplier-caption"
    property var activity: null
    property font font: AppTypography.itemSubtitle.font
    property color color: AppTypography.itemSubtitle.color
    readonly property bool shown: !!activity && (activity.label || "") !== ""
    visible: shown
    implicitWidth: shown ? label.implicitWidth + 20 : 0
    implicitHeight: shown ? Math.max(label.implicitHeight, 16) + 8 : 0
    height: implicitHeight

    VText {
        id: label
        objectName: "customer-supplier-caption-label"
        y: 4
        width: Math.max(0, Math.min(implicitWidth, caption.width - 20))
        wrapMode: Text.WordWrap
        text: caption.shown ? caption.activity.label : ""
        font: caption.font
        color: caption.color
    }
    SvgIconView {
        x: label.width + 4
        y: 4 + Math.max(0, (Math.min(label.implicitHeight, label.font.pixelSize * 1.4) - 16) / 2)
        width: 16
        height: 16
        svg: DashKit.icon("info", caption.color)
    }
    VTapArea {
        objectName: "customer-supplier-caption-tap"
        Accessible.name: caption.shown ? caption.activity.label : ""
        onTapped: alertView.createObject(caption, {
            title: caption.activity.label,
            message: caption.activity.info || "",
            buttonLabel: "Close"
        }).open()
    }
    Component {
        id: alertView
        DashAlert {}
    }
}
