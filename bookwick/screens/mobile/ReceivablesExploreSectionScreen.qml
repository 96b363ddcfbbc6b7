pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.Report
import Velmora.QbKit
import Velmora.Mobile

// One explore section's questions as on the overview's date: numbered rows, those with a screen in the
// accent colour with a chevron, the others marked "NA" and not tappable.
//   section (index), companyGuid, companyName, fromDate, asOnDate.
Rectangle {
    id: screen
    objectName: "receivablesExploreSectionScreen"
    property alias screenState: viewState
    property int section
    property string companyGuid
    property string companyName
    property string fromDate
    property string asOnDate
    readonly property real bodyWidth: Math.min(screen.width, 760) - 32
    color: AppColors.page

    ReceivablesExploreState { id: viewState }
    Component.onCompleted: viewState.open({ section: section, companyGuid: companyGuid, companyName: companyName,
                                            fromDate: fromDate, asOnDate: asOnDate })

    Rectangle {
        id: bar
        z: 2
        width: screen.width
        height: Math.max(56 * AppTypography.scale, title.implicitHeight + 16)
        color: AppColors.page
        Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: AppColors.border }
        Item {
            id: back
            objectName: "backButton"
            x: 8; width: 44; height: 44
            anchors.verticalCenter: parent.verticalCenter
            StyledText { anchors.centerIn: parent; role: "reportAction"; tint: AppColors.accent; size: 24; text: "‹" }
            VTapArea { Accessible.name: "Back"; onTapped: Navigator.back(); HoverHandler { id: backHover } }
            VToolTip { text: "Back"; visible: backHover.hovered; delay: 500 }
        }
        StyledText {
            id: title
            objectName: "receivables-explore-title"
            x: back.x + back.width + 8
            width: Math.max(0, screen.width - x - 16)
            anchors.verticalCenter: parent.verticalCenter
            role: "reportTitle"; wrapMode: Text.Wrap
            text: viewState.title
        }
    }

    Flickable {
        anchors.fill: parent
        anchors.topMargin: bar.height
        contentHeight: body.height + 32
        clip: true
        Column {
            id: body
            x: (screen.width - screen.bodyWidth) / 2
            y: 16
            width: screen.bodyWidth
            spacing: 12
            OnbCard {
                Row {
                    spacing: 10
                    width: parent.width
                    QbGlyph { kind: "calendar"; color: AppColors.accent; width: 18; height: 18; anchors.verticalCenter: parent.verticalCenter }
                    StyledText { objectName: "receivables-explore-period"; width: parent.width - 28; role: "reportBody"; wrapMode: Text.Wrap; text: viewState.periodLine }
                }
            }
            OnbCard {
                padding: 0
                Column {
                    width: parent.width
                    // At most seven questions in a section: every row is in sight.
                    Repeater {
                        model: viewState.questions
                        Item {
                            id: row
                            required property int index
                            required property string rowKey
                            required property string number
                            required property string text
                            required property bool available
                            required property int position
                            objectName: rowKey
                            width: parent.width
                            height: Math.max(60, question.implicitHeight + 20)
                            Rectangle { visible: row.index > 0; width: parent.width; height: 1; color: AppColors.border }
                            StyledText { id: num; x: 16; anchors.verticalCenter: parent.verticalCenter; role: "caption"; text: row.number }
                            StyledText {
                                id: question
                                x: 52
                                width: row.width - x - 56
                                anchors.verticalCenter: parent.verticalCenter
                                role: "reportBody"; wrapMode: Text.Wrap
                                color: row.available ? AppColors.accent : AppColors.ink
                                text: row.text
                            }
                            StyledText {
                                visible: row.available
                                anchors.right: parent.right; anchors.rightMargin: 16; anchors.verticalCenter: parent.verticalCenter
                                role: "reportAction"; tint: AppColors.accent; text: "›"
                            }
                            DataNaText {
                                visible: !row.available
                                anchors.right: parent.right; anchors.rightMargin: 16; anchors.verticalCenter: parent.verticalCenter
                                color: AppColors.muted
                                font.pixelSize: 13 * AppTypography.scale
                            }
                            VTapArea {
                                visible: row.available
                                Accessible.name: row.text
                                onTapped: viewState.openQuestion(row.position)
                            }
                        }
                    }
                }
            }
        }
    }
}
