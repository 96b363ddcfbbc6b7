pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.QbKit
import Velmora.Final.CustomerLedger
import Velmora.Final.Shared

// "Change customer": the company's customers, narrowed by the search; a tap closes the page with the row.
//   companyGuid, companyName, call / api / rpc, allSalesPartiesAction: as the opener gives.
Rectangle {
    id: screen
    objectName: "customerPicker"
    property alias screenState: viewState
    property string companyGuid
    property string companyName
    property var call
    property var api
    property var rpc
    property bool allSalesPartiesAction: false
    readonly property var ctx: AppTypography.context
    readonly property real bodyWidth: Math.min(screen.width, 600) - 32
    color: AppColors.page

    CustomerPickerState { id: viewState }
    Component.onCompleted: viewState.open({ companyGuid: companyGuid, companyName: companyName, call: call, api: api,
                                            rpc: rpc, allSalesPartiesAction: allSalesPartiesAction })
    Component.onDestruction: viewState.setShown(false)

    ReportPage {
        id: frame
        anchors.fill: parent
        barItem: PageBar { look: QbLooks.bar; title: "Change customer"; titleName: "customerPickerTitle" }
        reportState: viewState
        inlineStates: true

        ListView {
            id: list
            objectName: "customer-picker-list"
            anchors.fill: parent
            clip: true
            reuseItems: true
            // The head grows when the first reply lands: until the user scrolls, the page stays at its top.
            property bool userScrolled: false
            onMovementStarted: userScrolled = true
            onOriginYChanged: if (!userScrolled) positionViewAtBeginning()
            onContentHeightChanged: if (!userScrolled) positionViewAtBeginning()
            model: viewState.failed ? null : viewState.rows
            ViewPart {
                id: listHead
                sourceComponent: Component {
                    Item {
                        width: list.width
                        height: listHeadRoot.height
                        Column {
                            id: listHeadRoot
                            x: (screen.width - screen.bodyWidth) / 2
                            width: screen.bodyWidth
                            spacing: 10
                            topPadding: 12
                            bottomPadding: 8
                            VText {
                                width: parent.width
                                text: viewState.companyName
                                wrapMode: Text.Wrap
                                readonly property var style: AppTypography.caption(screen.ctx)
                                font: style.font; color: style.color
                            }
                            TextField {
                                objectName: "customer-picker-search"
                                width: parent.width
                                height: Math.max(44, contentHeight + 20)
                                leftPadding: 12
                                placeholderText: "Search customer"
                                placeholderTextColor: AppColors.muted
                                color: AppColors.ink
                                background: Rectangle {
                                    radius: 10
                                    color: AppColors.card
                                    border.width: parent.activeFocus ? 2 : 1
                                    border.color: parent.activeFocus ? AppColors.accent : AppColors.border
                                }
                                font.pixelSize: 14.5 * AppTypography.scale
                                inputMethodHints: Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
                                onTextEdited: viewState.searchEdited(text)
                                Accessible.name: "Search customer"
                            }
                            VButton {
                                role: VButton.Secondary; look: FinalLooks.boxAction
                                objectName: "all-sales-parties"
                                visible: viewState.allSalesPartiesShown
                                width: Math.min(implicitWidth, parent.width)
                                wrap: true
                                text: "See all Sales parties, including non-debtors"
                                onTapped: Navigator.pop(viewState.allSalesParties())
                            }
                            RetryAction {
                                objectName: "customer-picker-retry"
                                visible: viewState.failed
                                look: FinalLooks.retryBox
                                onRetried: viewState.retry()
                            }
                            Rectangle {
                                visible: viewState.reading && !viewState.failed
                                width: parent.width
                                height: 2
                                color: AppColors.accent
                            }
                        }
                    }
                }
            }
            header: listHead.component
            delegate: Item {
                id: pick
                required property int index
                required property string ledgerGuid
                required property string name
                objectName: "customer-" + ledgerGuid
                x: (screen.width - screen.bodyWidth) / 2
                width: screen.bodyWidth
                height: Math.max(48, label.implicitHeight + 20)
                ListView.onPooled: pick.visible = false
                ListView.onReused: pick.visible = true
                VText {
                    id: label
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width
                    text: pick.name
                    wrapMode: Text.Wrap
                    readonly property var style: AppTypography.rowName(screen.ctx)
                    font: style.font; color: style.color
                }
                Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: AppColors.border }
                VTapArea {
                    Accessible.name: pick.name
                    onTapped: Navigator.pop(viewState.rowAt(pick.index))
                }
            }
        }
    }
}
