pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.Drilldown

// The ledger dialog over the window: a centred panel from 720 wide (its source label above it), else a
// sheet from the bottom. It shows the loading placeholder, the error view, or the statement as the
// desktop view or the phone ledger sheet; a resize switches views without a reload. Escape, a tap on the
// barrier or Close end it; Meta+Left and Meta+Right step back and forward.
Item {
    id: root
    objectName: "ledger-drilldown"
    anchors.fill: parent
    focus: true
    signal answered()
    property alias viewState: st
    property alias screenState: st
    readonly property bool phone: width < 720
    readonly property rect frame: st.frame(width, height, phone)

    UniversalLedgerDrilldownState {
        id: st
        onCloseRequested: root.answered()
        onNotice: (text, ms) => notices.show(text, ms)
        onRefocus: root.forceActiveFocus()
    }
    PageDialogHost { page: root; screenState: st }

    Accessible.role: Accessible.Dialog
    Accessible.name: "Ledger statement"

    Keys.onPressed: (event) => {
        if (event.key === Qt.Key_Escape) {
            event.accepted = true
            st.close()
        } else if (event.key === Qt.Key_Left && (event.modifiers & Qt.MetaModifier)) {
            event.accepted = true
            st.goBack()
        } else if (event.key === Qt.Key_Right && (event.modifiers & Qt.MetaModifier)) {
            event.accepted = true
            st.goForward()
        }
    }

    Rectangle {
        anchors.fill: parent
        color: AppColors.drilldownBarrier
    }
    MouseArea {
        objectName: "ldg:barrier"
        anchors.fill: parent
        onClicked: st.close()
    }

    Item {
        id: stage
        anchors.fill: parent
        opacity: 0
        scale: 0.985
        Component.onCompleted: entrance.start()
        ParallelAnimation {
            id: entrance
            NumberAnimation { target: stage; property: "opacity"; to: 1; duration: 250; easing.type: Easing.OutCubic }
            NumberAnimation { target: stage; property: "scale"; to: 1; duration: 250; easing.type: Easing.OutCubic }
        }

        LedgerText {
            objectName: "ldg:sourceLabel"
            visible: !root.phone && st.sourceLabel !== ""
            x: root.frame.x
            // 28 above the panel, kept inside the window when the panel leaves less room.
            y: Math.max(4, root.frame.y - 28)
            width: root.frame.width
            text: st.sourceLabel
            size: 11
            weight: Font.DemiBold
            color: AppColors.drilldownTextMuted
        }

        // The panel's soft shadow (offset 32 down, spread -16), drawn as rings fading out over the blur.
        Repeater {
            model: root.phone ? 0 : 8
            Rectangle {
                required property int index
                readonly property real grow: -16 + index * 8
                x: root.frame.x - grow
                y: root.frame.y + 32 - grow
                width: root.frame.width + 2 * grow
                height: root.frame.height + 2 * grow
                radius: 14 + Math.max(0, grow)
                color: Qt.rgba(AppColors.drilldownShadow.r, AppColors.drilldownShadow.g, AppColors.drilldownShadow.b, AppColors.drilldownShadow.a / 8)
            }
        }

        Rectangle {
            id: panel
            objectName: root.phone ? "ldg:sheet" : "ldg:panel"
            x: root.frame.x
            y: root.frame.y
            width: root.frame.width
            height: root.frame.height
            radius: root.phone ? 20 : 14
            color: AppColors.drilldownModal
            clip: true
            // Square bottom corners on the phone sheet.
            Rectangle {
                visible: root.phone
                anchors.bottom: parent.bottom
                width: parent.width
                height: 20
                color: parent.color
            }
            // Taps on the panel stay on the panel.
            MouseArea { anchors.fill: parent }

            BoundLoader {
                id: content
                objectName: "ldg:content"
                anchors.fill: parent
                anchors.topMargin: root.phone ? 6 : 0
                sourceComponent: st.status === ScreenState.Idle || st.status === ScreenState.Loading ? loading
                                 : st.status === ScreenState.Failed ? failed
                                 : root.phone ? phoneSheet : desktopView
            }
        }
    }

    Component { id: loading; LedgerDrilldownLoading {} }
    Component {
        id: failed
        LedgerDrilldownError {
            message: st.errorText
            onRetry: st.retry()
            onCloseRequested: st.close()
        }
    }
    Component { id: desktopView; LedgerDesktopView { viewState: st.desktop } }
    Component {
        id: phoneSheet
        LedgerSheetMobile {
            sheetState: st.sheet
            onBackRequested: st.close()
        }
    }

    VoucherCardNotice {
        id: notices
        objectName: "ldg:notice"
        anchors.horizontalCenter: parent.horizontalCenter
        y: parent.height - height - 72
    }

    Component.onCompleted: root.forceActiveFocus()
}
