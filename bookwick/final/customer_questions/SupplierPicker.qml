pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.QbKit
import Velmora.Final.CustomerQuestions

// "Choose supplier": the company's suppliers narrowed by the search; a tap closes the page with the row.
//   companyGuid, companyName, call / api / rpc: as the opener gives.
Rectangle {
    id: screen
    objectName: "supplierPicker"
    property alias screenState: viewState
    property string companyGuid
    property string companyName
    property var call
    property var api
    property var rpc
    readonly property var ctx: AppTypography.context
    readonly property real bodyWidth: Math.min(screen.width, 600) - 32
    color: AppColors.page

    SupplierPickerState { id: viewState }
    Component.onCompleted: viewState.open({ companyGuid: companyGuid, companyName: companyName, call: call, api: api, rpc: rpc })
    Component.onDestruction: viewState.setShown(false)

    ReportPage {
        id: frame
        anchors.fill: parent
        barItem: PageBar { look: QbLooks.bar; title: "Choose supplier"; titleName: "supplierPickerTitle" }
        reportState: viewState
        inlineStates: true

        ListView {
            id: list
            objectName: "supplier-picker-list"
            anchors.fill: parent
            clip: true
            reuseItems: true
            property bool userScrolled: false
            onMovementStarted: userScrolled = true
            onContentHeightChanged: if (!userScrolled) positionViewAtBeginning()
            model: viewState.rows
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
                                objectName: "supplier-picker-search"
                                width: parent.width
                                height: Math.max(44, contentHeight + 20)
                                leftPadding: 12
                                placeholderText: "Search supplier"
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
                                Accessible.name: "Search supplier"
                            }
                            VText {
                                objectName: "supplier-picker-failed"
                                visible: viewState.failed
                                width: parent.width
                                text: "The supplier list could not be read."
                                wrapMode: Text.Wrap
                                readonly property var style: AppTypography.reportBody(screen.ctx)
                                font: style.font; color: style.color
                            }
                            RetryAction {
                                objectName: "supplier-picker-retry"
                                visible: viewState.failed
                                // The kit's text link: its words in the strong label style, underlined in the border colour.
                                readonly property var look: AppTypography.style("labelStrong", AppTypography.context)
                                font: look.font; color: look.color
                                padding: 0; minHeight: 0
                                Rectangle { y: parent.height - 8; width: parent.width; height: 1; color: AppColors.border }
                                onRetried: viewState.retry()
                            }
                            Rectangle {
                                objectName: "supplier-picker-reading"
                                visible: viewState.reading && !viewState.failed
                                width: parent.width
                                height: 2
                                color: AppColors.accent
                            }
                            VText {
                                objectName: "supplier-picker-empty"
                                visible: viewState.noSuppliers
                                width: parent.width
                                text: "No ledgers under Sundry Creditors in these books."
                                wrapMode: Text.Wrap
                                readonly property var style: AppTypography.reportBody(screen.ctx)
                                font: style.font; color: style.color
                            }
                        }
                    }
                }
            }
            header: listHead.component
            delegate: Item {
                id: pick
                required property int index
                required property string key
                required property string name
                objectName: "supplier-" + index
                x: (screen.width - screen.bodyWidth) / 2
                width: screen.bodyWidth
                height: Math.max(48, label.implicitHeight + 20)
                VText {
                    id: label
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width
                    text: pick.name
                    wrapMode: Text.Wrap
                    readonly property var style: AppTypography.weighted(AppTypography.rowName(screen.ctx), Font.DemiBold)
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
