pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.WorkspaceKit
import Velmora.Gst

// The end of a download run with failures: how many returns failed, what was saved and what to do, and
// the failures the engine listed in a box that scrolls by itself.
//   summary: GstFailureSummaryTexts::toView() ({headline, nextStep, rows, showing}).
Column {
    id: view
    objectName: "gstFailureSummary"
    property var summary: ({ headline: "", nextStep: "", rows: [], showing: "" })
    // Nothing given yet draws an empty summary.
    readonly property var texts: summary ? summary : ({ headline: "", nextStep: "", rows: [], showing: "" })
    readonly property real s: AppTypography.scale
    spacing: 10

    Row {
        width: view.width
        spacing: 10
        WsIcon {
            id: mark
            anchors.verticalCenter: parent.verticalCenter
            name: "error-outline"
            size: 26
            color: AppColors.gstFailure
        }
        VText {
            objectName: "gst-failure-headline"
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - mark.width - parent.spacing
            text: view.texts.headline
            color: AppColors.textPrimary
            font.pixelSize: 16.5 * view.s
            font.weight: Font.Bold
            wrapMode: Text.Wrap
        }
    }
    VText {
        objectName: "gst-failure-next-step"
        width: view.width
        text: view.texts.nextStep
        color: AppColors.textPrimary
        font.pixelSize: 13 * view.s
        lineHeight: 1.4
        wrapMode: Text.Wrap
    }
    Rectangle {
        objectName: "gstFailureBox"
        width: view.width
        visible: list.count > 0
        height: Math.min(220, list.contentHeight + 2)
        radius: 8
        color: AppColors.background
        border.width: 1
        border.color: AppColors.divider
        clip: true
        ListView {
            id: list
            objectName: "gstFailureList"
            anchors.fill: parent
            anchors.margins: 1
            model: view.texts.rows
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar { policy: list.contentHeight > list.height ? ScrollBar.AsNeeded : ScrollBar.AlwaysOff }
            delegate: Item {
                id: row
                required property var modelData
                required property int index
                objectName: "gstFailureRow"
                width: ListView.view.width
                height: Math.max(where.implicitHeight, sentence.implicitHeight) + 16
                Rectangle {
                    visible: row.index > 0
                    width: parent.width
                    height: 1
                    color: AppColors.divider
                }
                VText {
                    id: where
                    x: 12
                    y: 8
                    width: 150
                    text: row.modelData.where
                    color: AppColors.textPrimary
                    font.pixelSize: 12.5 * view.s
                    font.weight: Font.DemiBold
                    wrapMode: Text.Wrap
                }
                VText {
                    id: sentence
                    objectName: "gstFailureSentence"
                    x: where.x + where.width + 12
                    y: 8
                    width: row.width - x - 12
                    text: row.modelData.sentence
                    color: AppColors.textPrimary
                    font.pixelSize: 12.5 * view.s
                    lineHeight: 1.35
                    wrapMode: Text.Wrap
                }
                HoverHandler { id: rowHover }
                VToolTip { text: row.modelData.raw; visible: row.modelData.raw !== "" && rowHover.hovered; delay: 300 }
            }
        }
    }
    VText {
        objectName: "gstFailureShowing"
        visible: view.texts.showing !== ""
        text: view.texts.showing
        color: AppColors.textSecondary
        font.pixelSize: 12 * view.s
    }
}
