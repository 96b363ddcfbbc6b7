pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.QbKit
import Velmora.Final.CustomerBills
import Velmora.Final.Shared

// The dues screen's own customer picker: the company's customers, searched as typed; a tap gives the row back.
//   companyGuid, companyName, rpc / call / api.
Rectangle {
    id: screen
    objectName: "duesCustomerPicker"
    property alias screenState: viewState
    property string companyGuid
    property string companyName
    property var rpc
    property var call
    property var api
    readonly property var ctx: AppTypography.context
    color: AppColors.page

    DuesCustomerPickerState { id: viewState }
    Component.onCompleted: viewState.open({ companyGuid: companyGuid, companyName: companyName, rpc: rpc, call: call, api: api })
    Component.onDestruction: viewState.setShown(false)

    Rectangle {
        visible: viewState.reading
        y: frame.bodyTop
        width: screen.width
        height: 2
        color: AppColors.accent
    }
    ReportPage {
        id: frame
        anchors.fill: parent
        barItem: PageBar { look: QbLooks.bar; title: "Choose customer"; titleName: "duesPickerTitle" }
        reportState: viewState
        inlineStates: true

        ListView {
            id: list
            anchors.fill: parent
            anchors.topMargin: 2
            clip: true
            model: viewState.rows
            ViewPart {
                id: listHead
                sourceComponent: Component {
                    Item {
                        width: list.width
                        height: listHeadRoot.height
                        Column {
                            id: listHeadRoot
                            x: 16
                            width: screen.width - 32
                            spacing: 10
                            topPadding: 12
                            bottomPadding: 8
                            VText {
                                width: parent.width
                                text: viewState.companyName
                                wrapMode: Text.Wrap
                                font: AppTypography.caption(screen.ctx).font
                                color: AppTypography.caption(screen.ctx).color
                            }
                            TextField {
                                id: field
                                objectName: "dues-customer-search"
                                width: parent.width
                                height: Math.max(44, contentHeight + 20)
                                placeholderText: "Search customer"
                                placeholderTextColor: AppColors.muted
                                color: AppColors.ink
                                font.pixelSize: 14.5 * AppTypography.scale
                                inputMethodHints: Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
                                onTextEdited: viewState.searchEdited(text)
                                Accessible.name: "Search customer"
                                background: Rectangle {
                                    radius: 10
                                    color: AppColors.card
                                    border.width: field.activeFocus ? 2 : 1
                                    border.color: field.activeFocus ? AppColors.accent : AppColors.border
                                }
                            }
                            RetryAction {
                                visible: viewState.failed
                                objectName: "dues-customer-retry"
                                look: FinalLooks.retryBox
                                onRetried: viewState.retry()
                            }
                        }
                    }
                }
            }
            header: listHead.component
            delegate: Item {
                id: pick
                required property string ledgerGuid
                required property string customer
                objectName: "dues-customer-" + ledgerGuid
                x: 16
                width: screen.width - 32
                height: Math.max(48, name.implicitHeight + 20)
                VText {
                    id: name
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width
                    text: pick.customer
                    wrapMode: Text.Wrap
                    font: AppTypography.plain(screen.ctx, 14.5, 600, AppColors.ink).font
                    color: AppColors.ink
                }
                Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: AppColors.border }
                VTapArea { Accessible.name: pick.customer; onTapped: Navigator.pop(viewState.rowAt(pick.ledgerGuid)) }
            }
        }
    }
}
