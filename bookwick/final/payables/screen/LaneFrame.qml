pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.QbKit

// The frame of the supplier lane pages: the page bar with its title and back control, then one scrolling
// column (16 around, none at the top) of the question, the company, the page's controls and the answer: a
// spinner while it is pending, "This answer could not be read." with the retry when the read failed, or
// the reply's reason (when its text is not empty) before the body the page builds from its reply.
//   title, question, companyName; answer (LaneFrame.Pending, Failed or Ready); reason; controls (an Item);
//   the body as children; retried() when the retry is pressed.
Rectangle {
    id: frame
    enum Answer { Pending, Failed, Ready }
    property string title
    property string question
    property string companyName
    property int answer: LaneFrame.Pending
    property string reason
    property Item controls: null
    default property alias body: bodyColumn.data
    readonly property real bodyWidth: Math.min(frame.width, 720)
    signal retried()
    color: AppColors.page
    onControlsChanged: {
        if (!controls) return
        controls.parent = controlsSlot
        controls.width = Qt.binding(function() { return controlsSlot.width })
    }
    Component.onCompleted: controlsChanged()
    ReportPage {
        id: page
        anchors.fill: parent
        barItem: PageBar { look: QbLooks.bar; title: frame.title; titleName: "laneFrameTitle"; titleLines: 2; color: AppColors.card }
        inlineStates: true

        Flickable {
            id: scroller
            objectName: "lane-scroll"
            anchors.fill: parent
            clip: true
            contentWidth: width
            contentHeight: column.implicitHeight + 16
            boundsBehavior: Flickable.StopAtBounds
            Column {
                id: column
                x: (frame.width - frame.bodyWidth) / 2 + 16
                width: frame.bodyWidth - 32
                VText { objectName: "lane-question"; width: parent.width; wrapMode: Text.Wrap; text: frame.question
                        font: AppTypography.reportTitle(AppTypography.context).font; color: AppTypography.reportTitle(AppTypography.context).color }
                Item { width: 1; height: 12 }
                VText { objectName: "lane-company"; width: parent.width; wrapMode: Text.Wrap; text: frame.companyName
                        font: AppTypography.reportName(AppTypography.context).font; color: AppTypography.reportName(AppTypography.context).color }
                Item { id: controlsSlot; width: parent.width; height: frame.controls ? frame.controls.height : 0 }
                Item {
                    objectName: "lane-pending"
                    visible: frame.answer === LaneFrame.Pending
                    width: parent.width
                    height: visible ? 64 : 0
                    BusyIndicator { anchors.centerIn: parent; running: parent.visible }
                }
                Column {
                    objectName: "lane-failed"
                    visible: frame.answer === LaneFrame.Failed
                    width: parent.width
                    spacing: 8
                    topPadding: 8
                    QbNote { width: parent.width; text: "This answer could not be read." }
                    RetryAction {
                        objectName: "lane-retry"
                        // The style's flat button: its font and text colour, 4 around the text, at least 80 by 24.
                        font: Application.font
                        color: palette.buttonText
                        padding: 4
                        minHeight: 0
                        width: Math.max(80, implicitWidth)
                        height: Math.max(24, implicitHeight - 8)
                        radius: 2
                        onRetried: frame.retried()
                    }
                }
                QbNote {
                    objectName: "lane-reason"
                    visible: frame.answer === LaneFrame.Ready && frame.reason !== ""
                    width: parent.width
                    text: frame.reason
                }
                Column {
                    id: bodyColumn
                    objectName: "lane-body"
                    visible: frame.answer === LaneFrame.Ready
                    width: parent.width
                    spacing: 8
                    topPadding: 8
                }
            }
        }
    }
}
