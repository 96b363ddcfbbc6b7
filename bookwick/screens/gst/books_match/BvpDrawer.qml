pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Gst

// The row drawer at the right edge: header with stepping, the row's panel, the narration, the decision
// history, and the decision buttons; it takes the keyboard while shown.
Rectangle {
    id: root
    objectName: "bvp-drawer"
    required property GstBvpRowsView rows
    readonly property var d: rows.drawer
    readonly property real s: AppTypography.scale
    visible: rows.drawerOpen
    color: rows.panelColor()
    border.color: rows.borderColor()
    focus: visible
    Keys.onPressed: function (event) { event.accepted = root.rows.drawerKey(event.key, event.isAutoRepeat) }
    onVisibleChanged: if (visible) forceActiveFocus()

    component Head: VText { font.pixelSize: 10 * root.s; font.bold: true; font.letterSpacing: 1.2; font.capitalization: Font.AllUppercase; color: root.rows.ink(2) }
    component Icon: VText {
        id: icon
        property string tip: ""
        property bool on: true
        signal tapped()
        color: on ? root.rows.ink(1) : root.rows.ink(3)
        font.pixelSize: 15 * root.s
        HoverHandler { id: iconHover }
        VToolTip { text: icon.tip; visible: iconHover.hovered; delay: 400 }
        MouseArea { anchors.fill: parent; enabled: icon.on; onClicked: icon.tapped() }
    }
    component Decide: Rectangle {
        id: decide
        property string label: ""
        property int tone: 1
        property bool on: true
        signal tapped()
        height: decideText.implicitHeight + 14
        radius: 8
        color: "transparent"
        border.color: on ? root.rows.ink(tone === 1 ? 2 : tone) : root.rows.ink(3)
        VText { id: decideText; anchors.centerIn: parent; text: decide.label; color: decide.on ? root.rows.ink(decide.tone) : root.rows.ink(3); font.pixelSize: 12.5 * root.s }
        MouseArea { anchors.fill: parent; enabled: decide.on; onClicked: decide.tapped() }
    }

    Column {
        id: header
        x: 16; y: 14
        width: parent.width - 32
        spacing: 6
        Row {
            width: parent.width
            spacing: 10
            VText {
                objectName: "bvp-drawer-head"
                width: parent.width - 90
                text: root.d.headLine || ""
                elide: Text.ElideRight
                color: root.rows.ink(2)
                font.pixelSize: 12 * root.s
            }
            Icon { objectName: "bvp-drawer-previous"; text: "↑"; tip: "Previous row  (K)"; on: root.d.previousEnabled || false; onTapped: root.rows.drawerStep(-1) }
            Icon { objectName: "bvp-drawer-next"; text: "↓"; tip: "Next row  (J)"; on: root.d.nextEnabled || false; onTapped: root.rows.drawerStep(1) }
            Icon { objectName: "bvp-drawer-close"; text: "✕"; tip: "Close  (Esc)"; onTapped: root.rows.closeDrawer() }
        }
        VText { width: parent.width; text: root.d.supplier || ""; wrapMode: Text.Wrap; maximumLineCount: 2; elide: Text.ElideRight; color: root.rows.ink(1); font.pixelSize: 18 * root.s; font.bold: true }
        VText { width: parent.width; wrapMode: Text.Wrap; text: (root.d.identity || []).join("   "); color: root.rows.ink(2); font.pixelSize: 12 * root.s }
    }

    Flickable {
        y: header.y + header.height + 12
        x: 16
        width: parent.width - 32
        height: footer.y - y - 8
        contentHeight: scroll.implicitHeight
        clip: true
        Column {
            id: scroll
            width: parent.width
            spacing: 14
            BvpRowPanel { width: parent.width; rows: root.rows; panel: root.d.panel; row: root.d.row }
            Column {
                width: parent.width
                spacing: 4
                Head { text: "Narration" }
                VText { objectName: "bvp-drawer-narration"; width: parent.width; wrapMode: Text.Wrap; text: root.d.narration || ""; font.italic: root.d.narrationMissing || false; color: root.rows.ink(root.d.narrationMissing ? 2 : 1); font.pixelSize: 12.5 * root.s }
            }
            Column {
                width: parent.width
                spacing: 6
                Head { text: "Decision history" }
                VText { width: parent.width; wrapMode: Text.Wrap; text: root.d.anchorLine || ""; color: root.rows.ink(2); font.pixelSize: 12 * root.s }
                VText { visible: (root.d.historyError || "") !== ""; width: parent.width; wrapMode: Text.Wrap; text: root.d.historyError || ""; color: root.rows.ink(4); font.pixelSize: 12.5 * root.s }
                VText { visible: (root.d.historyState || "") !== ""; text: root.d.historyState || ""; color: root.rows.ink(2); font.pixelSize: 12.5 * root.s }
                Repeater {
                    model: root.d.history || []
                    delegate: Column {
                        id: columnDelegate
                        required property var modelData
                        width: scroll.width
                        spacing: 2
                        VText { width: parent.width; wrapMode: Text.Wrap; text: "•  " + columnDelegate.modelData.head; font.bold: true; color: root.rows.ink(1); font.pixelSize: 12.5 * root.s }
                        VText { visible: columnDelegate.modelData.reason !== ""; width: parent.width; wrapMode: Text.Wrap; text: columnDelegate.modelData.reason; color: root.rows.ink(2); font.pixelSize: 12 * root.s }
                        VText { visible: columnDelegate.modelData.moved !== ""; width: parent.width; wrapMode: Text.Wrap; text: columnDelegate.modelData.moved; color: root.rows.ink(5); font.pixelSize: 12 * root.s }
                    }
                }
            }
        }
    }

    Column {
        id: footer
        x: 16
        width: parent.width - 32
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 14
        spacing: 8
        VText { visible: (root.d.refusal || "") !== ""; width: parent.width; wrapMode: Text.Wrap; text: root.d.refusal || ""; color: root.rows.ink(4); font.pixelSize: 12 * root.s }
        Row {
            width: parent.width
            spacing: 8
            Decide { objectName: "bvp-drawer-reject"; width: (parent.width - 16) / 3; label: "Reject"; tone: 4; on: root.d.canDecide || false; onTapped: root.rows.drawerDecide("rejected") }
            Decide { objectName: "bvp-drawer-chasing"; width: (parent.width - 16) / 3; label: "Asked the supplier"; tone: 1; on: root.d.canDecide || false; onTapped: root.rows.drawerDecide("chasing") }
            Decide { objectName: "bvp-drawer-accept"; width: (parent.width - 16) / 3; label: "Accept"; tone: 6; on: root.d.canDecide || false; onTapped: root.rows.drawerDecide("accepted") }
        }
        Decide { objectName: "bvp-drawer-note"; width: parent.width; label: "Add note before deciding"; tone: 7; on: root.d.canDecide || false; onTapped: root.rows.drawerNote() }
    }
}
