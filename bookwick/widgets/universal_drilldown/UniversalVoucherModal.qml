pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Drilldown

// The read-only view of one voucher over the window: a centred card when the window is at least 720
// wide with a short side of at least 500, else a bottom sheet. Escape, a tap outside, or Close end it.
// Page Up/Down, Home and End move whichever body is shown.
Item {
    id: root
    objectName: "voucher-view"
    anchors.fill: parent
    focus: true
    signal answered()
    property alias viewState: st
    property alias screenState: st
    // The body the paging keys move: the card's or the sheet's list.
    property Flickable scroller: hostItem ? hostItem.scroller : null
    // The card or sheet made, read by its own properties.
    readonly property var hostItem: host.item

    UniversalVoucherModalState {
        id: st
        hostWidth: root.width
        hostHeight: root.height
        textScale: AppTypography.scale
        noticeArea: true
        onNotice: (text, ms, fill) => notices.show(text, ms, fill)
    }

    Accessible.role: Accessible.Dialog
    Accessible.name: st.routeName

    function close() {
        if (!st.shown) return
        st.setShown(false)
        root.answered()
    }

    Keys.onPressed: (event) => {
        if (event.key === Qt.Key_Escape) {
            event.accepted = true
            root.close()
            return
        }
        const f = root.scroller
        if (!f) return
        // The card's list starts at its origin (its header sits above its first row); the sheet's at 0.
        const origin = f.originY
        const max = Math.max(0, f.contentHeight - f.height)
        const at = f.contentY - origin
        let to = -1
        if (event.key === Qt.Key_PageDown) to = st.pageTarget(at, 1, f.height, max)
        else if (event.key === Qt.Key_PageUp) to = st.pageTarget(at, -1, f.height, max)
        else if (event.key === Qt.Key_Home) to = 0
        else if (event.key === Qt.Key_End) to = max
        if (to < 0) return
        event.accepted = true
        if (f.keepTop !== undefined) f.keepTop = to === 0
        f.contentY = origin + to
        // A list estimates the height of the rows it has not made: at either end, settle on its real one.
        if ((event.key === Qt.Key_End || event.key === Qt.Key_Home) && f.forceLayout) {
            for (let i = 0; i < 4; ++i) {
                f.forceLayout()
                const edge = event.key === Qt.Key_Home ? f.originY : f.originY + Math.max(0, f.contentHeight - f.height)
                if (f.contentY === edge) break
                f.contentY = edge
            }
        }
    }

    Rectangle {
        anchors.fill: parent
        color: AppColors.voucherBarrier
    }
    // Behind the card or sheet: a tap anywhere closes the view.
    MouseArea {
        objectName: "voucher-dismiss"
        anchors.fill: parent
        Accessible.role: Accessible.Button
        Accessible.name: "Close this voucher"
        Accessible.onPressAction: root.close()
        onClicked: root.close()
    }

    BoundLoader {
        id: host
        anchors.fill: parent
        objectName: "voucher-host"
        // Until the view has its size it cannot tell card from sheet, and until it has its voucher every
        // row would be made again when the voucher comes (an open sets it just after making the view):
        // a body made now would be thrown away. One binding, so the size and the choice arrive together
        // and no body is made on a stale choice.
        sourceComponent: st.hasDetail && st.hostWidth > 0 && st.hostHeight > 0 ? (st.useCard ? cardHost : sheetHost) : null
        onLoaded: root.forceActiveFocus()
    }

    Component {
        id: cardHost
        VoucherCard {
            viewState: st
            onCloseRequested: root.close()
        }
    }
    Component {
        id: sheetHost
        VoucherSheetHost {
            viewState: st
            onCloseRequested: root.close()
        }
    }

    VoucherCardNotice {
        id: notices
        objectName: "voucher-notice"
        anchors.horizontalCenter: parent.horizontalCenter
        y: root.hostItem ? root.hostItem.noticeBottom - height - 16 : parent.height - height - 16
    }

    Component.onCompleted: {
        st.setShown(true)
        root.forceActiveFocus()
    }
}
