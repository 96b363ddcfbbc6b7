pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Mobile
import Velmora.WorkspaceKit

// One explore page of the sales page: a section's questions, the markets page or the customer comparison
// directory. A period card, the numbered questions, then those not available yet.
Rectangle {
    id: screen
    objectName: "salesExplorePage"
    property alias screenState: viewState
    property string page
    property string companyGuid
    property string companyName
    property string fromYmd
    property string toYmd
    readonly property real s: AppTypography.scale
    readonly property real bodyWidth: Math.min(width - 32, 640)
    color: AppColors.background

    SalesExplorePageState { id: viewState }
    Component.onCompleted: {
        viewState.setShown(true)
        viewState.setInputs(page, companyGuid, companyName, fromYmd, toYmd)
    }
    Component.onDestruction: viewState.setShown(false)

    PageBar { id: bar; width: parent.width; title: viewState.title }

    Flickable {
        anchors.top: bar.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        contentHeight: column.height + 32
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        Column {
            id: column
            x: (parent.width - width) / 2
            y: 16
            width: screen.bodyWidth
            spacing: 12
            Rectangle {
                objectName: "sales-explore-period"
                visible: viewState.periodCard
                width: parent.width
                height: periodText.implicitHeight + 28
                radius: 14
                color: AppColors.surface
                border.color: AppColors.line
                WsIcon {
                    x: 16
                    anchors.verticalCenter: parent.verticalCenter
                    name: "clock"
                    size: 18
                    color: AppColors.brand
                }
                VText {
                    id: periodText
                    objectName: "sales-explore-period-text"
                    x: 44
                    width: parent.width - 60
                    anchors.verticalCenter: parent.verticalCenter
                    text: viewState.periodText
                    wrapMode: Text.Wrap
                    font.pixelSize: 14 * screen.s
                    font.weight: Font.DemiBold
                    color: AppColors.textPrimary
                }
            }
            Rectangle {
                objectName: "sales-explore-questions"
                visible: viewState.questions.count > 0
                width: parent.width
                height: questions.height + 8
                radius: 14
                color: AppColors.surface
                border.color: AppColors.line
                Column {
                    id: questions
                    y: 4
                    width: parent.width
                    Repeater {
                        model: viewState.questions
                        delegate: Item {
                            id: itemDelegate
                            required property int index
                            required property string rowKey
                            required property string number
                            required property string label
                            objectName: rowKey
                            width: questions.width
                            height: Math.max(52, doorLabel.implicitHeight + 24)
                            Rectangle { visible: itemDelegate.index > 0; width: parent.width - 32; x: 16; height: 1; color: AppColors.divider }
                            VText {
                                id: doorNumber
                                x: 16
                                anchors.verticalCenter: parent.verticalCenter
                                text: itemDelegate.number
                                font.pixelSize: 13 * screen.s
                                font.weight: Font.DemiBold
                                color: AppColors.textSecondary
                            }
                            VText {
                                id: doorLabel
                                x: 52
                                width: parent.width - 52 - 36
                                anchors.verticalCenter: parent.verticalCenter
                                text: itemDelegate.label
                                wrapMode: Text.Wrap
                                font.pixelSize: 14 * screen.s
                                color: AppColors.textPrimary
                            }
                            VText {
                                anchors.right: parent.right
                                anchors.rightMargin: 16
                                anchors.verticalCenter: parent.verticalCenter
                                text: "›"
                                font.pixelSize: 20 * screen.s
                                color: AppColors.mutedText
                            }
                            VTapArea { onTapped: viewState.open(itemDelegate.index) }
                        }
                    }
                }
            }
            SalesNaList {
                visible: viewState.notAvailable.length > 0
                width: parent.width
                texts: viewState.notAvailable
            }
        }
    }
}
