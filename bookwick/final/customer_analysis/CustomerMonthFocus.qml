pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.Final.CustomerAnalysis

// One month over the report: a veil over the page and a glass panel with a stack of its own, whose first page
// is the month's supporting rows; a bill, an item or all bills open inside it. Back and Escape pop inside the
// panel first; at its first page they close the focus, as a tap outside the panel does.
//   rows: the month's SupportingRowsState. dismiss(): gone at once, without the closing animation.
Popup {
    id: monthPopup
    property var rows: null
    readonly property int fade: OnbMotion.durationFor(550)
    readonly property bool dark: AppTypography.isDark
    property bool dismissing: false
    parent: Overlay.overlay
    x: 0; y: 0
    width: parent ? parent.width : 0
    height: parent ? parent.height : 0
    padding: 0
    modal: true
    focus: true
    closePolicy: Popup.NoAutoClose
    Overlay.modal: Item {}
    enter: Transition { NumberAnimation { property: "opacity"; from: 0; to: 1; duration: monthPopup.fade; easing.type: Easing.OutCubic } }
    exit: Transition { NumberAnimation { property: "opacity"; from: 1; to: 0; duration: monthPopup.dismissing ? 0 : monthPopup.fade; easing.type: Easing.OutCubic } }
    onClosed: monthPopup.destroy()

    // Back: one page of the panel, else the focus (the panel, made late as the popup's content, does it).
    signal backRequested()
    function back() {
        backRequested()
        return true
    }
    function dismiss() {
        dismissing = true
        monthPopup.close()
    }

    background: Item {}
    contentItem: MonthFocusBody {}

    component MonthFocusBody: FocusScope {
        id: keys
        focus: true
        Connections {
            target: monthPopup
            function onBackRequested() {
                if (inner.depth > 1) { inner.pop(StackView.Immediate); keys.forceActiveFocus() }
                else monthPopup.close()
            }
        }
        Keys.onEscapePressed: (event) => { event.accepted = true; monthPopup.back() }
        Keys.onPressed: (event) => {
            if (event.key === Qt.Key_Left && (event.modifiers & Qt.AltModifier)) { event.accepted = true; monthPopup.back() }
            if (event.key === Qt.Key_Back) { event.accepted = true; monthPopup.back() }
        }
        // The veil: the page tinted (this Qt has no backdrop blur).
        Rectangle {
            anchors.fill: parent
            color: Qt.rgba(0, 0, 0, monthPopup.dark ? 0.45 : 0.25)
            Rectangle { anchors.fill: parent; color: AppColors.page; opacity: 0.12 }
        }
        MouseArea {
            objectName: "customer-month-outside"
            anchors.fill: parent
            acceptedButtons: Qt.LeftButton | Qt.BackButton
            onClicked: (mouse) => { if (mouse.button === Qt.BackButton) monthPopup.back(); else monthPopup.close() }
        }
        Rectangle {
            id: glass
            objectName: "customer-month-glass"
            width: Math.min(parent.width - 32, 430)
            height: (parent.height - 32) * 0.9
            anchors.centerIn: parent
            radius: 16
            clip: true
            // Opaque: without a backdrop blur a see-through panel would let the report's text show through.
            color: AppColors.card
            border.color: AppColors.border
            MouseArea { anchors.fill: parent; acceptedButtons: Qt.AllButtons; onClicked: (mouse) => { mouse.accepted = true } }
            StackView {
                id: inner
                objectName: "customer-month-stack"
                anchors.fill: parent
                initialItem: SupportingRowsView {
                    rows: monthPopup.rows
                    stack: inner
                    focusPopup: monthPopup
                }
            }
        }
    }
}
