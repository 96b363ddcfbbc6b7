import QtQuick
import Velmora
import Velmora.Drilldown

// The voucher view as a page of its own, for a caller with no dialog host of its own: the same card or phone
// sheet as the modal, over what opened it; closing the view closes the page.
Item {
    id: screen
    objectName: "voucher-view-screen"
    property var detail
    property string companyGuid
    property string companyName
    property string voucherGuid
    property alias screenState: view.viewState

    UniversalVoucherModal {
        id: view
        onAnswered: Navigator.pop()
    }

    // Opened by its id alone, with no voucher: a plain page to leave by its back control.
    Rectangle {
        objectName: "voucher-view-empty"
        anchors.fill: parent
        visible: !view.viewState.hasDetail
        color: AppColors.background
        PageBar {
            id: bar
            width: parent.width
            title: "Voucher"
        }
        VText {
            objectName: "voucher-view-empty-text"
            anchors.top: bar.bottom
            anchors.topMargin: 24
            x: 24
            width: parent.width - 48
            wrapMode: Text.Wrap
            text: view.viewState.noVoucherText
            color: AppColors.mutedText
            font.pixelSize: 15 * AppTypography.scale
        }
    }

    onDetailChanged: view.viewState.openDetail(screen.detail, screen.companyGuid, screen.companyName)
    Component.onCompleted: {
        view.viewState.openDetail(screen.detail, screen.companyGuid, screen.companyName)
        // Once on the window: the paging keys and Escape go to the view.
        Later.call(view.forceActiveFocus)
    }
}
