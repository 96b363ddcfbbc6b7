pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Mobile

// "Where Sales are declining": the period line, a switch over customers, items and places, and one panel per
// view, each built the first time it is chosen and kept.
Rectangle {
    id: screen
    objectName: "salesDeclinePage"
    property alias screenState: viewState
    property string companyGuid
    property string companyName
    property string fromYmd
    property string toYmd
    readonly property real s: AppTypography.scale
    readonly property real bodyWidth: Math.min(width - 32, 640)
    color: AppColors.background

    SalesDeclinePageState { id: viewState }
    Component.onCompleted: {
        viewState.setShown(true)
        viewState.setInputs(companyGuid, companyName, fromYmd, toYmd)
    }
    Component.onDestruction: viewState.setShown(false)

    // The kit's bar sets the title and the small "Question Bank" under it beside its back control, wrapping
    // before it cuts: centred, the title ran under the back control on a narrow phone or at a large text size.
    PageBar {
        id: bar
        width: parent.width
        title: "Where Sales are declining"
        note: "Question Bank"
    }

    Column {
        anchors.top: bar.bottom
        anchors.topMargin: 16
        x: (parent.width - width) / 2
        width: screen.bodyWidth
        spacing: 14
        VText {
            objectName: "sales-decline-period"
            width: parent.width
            text: viewState.periodLine
            wrapMode: Text.Wrap
            font.pixelSize: 13 * screen.s
            color: AppColors.textSecondary
        }
        Rectangle {
            objectName: "sales-decline-views"
            width: parent.width
            height: 40 * screen.s
            radius: height / 2
            color: AppColors.pillBg
            Row {
                anchors.fill: parent
                anchors.margins: 3
                Repeater {
                    model: viewState.labels
                    delegate: Rectangle {
                        id: rectangleDelegate
                        required property int index
                        required property string modelData
                        objectName: "sales-decline-view-" + index
                        width: (parent.width) / 3
                        height: parent.height
                        radius: height / 2
                        color: viewState.selected === index ? AppColors.surface : "transparent"
                        VText {
                            anchors.centerIn: parent
                            text: rectangleDelegate.modelData
                            font.pixelSize: 13 * screen.s
                            font.weight: viewState.selected === rectangleDelegate.index ? Font.DemiBold : Font.Normal
                            color: AppColors.textPrimary
                        }
                        VTapArea { onTapped: viewState.select(rectangleDelegate.index) }
                    }
                }
            }
        }
        Item {
            width: parent.width
            height: 120 * screen.s
            Repeater {
                model: 3
                delegate: BoundLoader {
                    required property int index
                    objectName: "sales-decline-panel-" + index
                    width: parent.width
                    visible: viewState.selected === index
                    active: (viewState.builtMask >> index) & 1
                    sourceComponent: viewState.hasQuestion(index) ? questionPanel : naPanel
                    property int view: index
                }
            }
        }
    }

    Component {
        id: questionPanel
        Rectangle {
            objectName: "sales-decline-question"
            height: Math.max(56, q.implicitHeight + 28)
            radius: 14
            color: AppColors.surface
            border.color: AppColors.line
            VText {
                id: q
                x: 16
                width: parent.width - 56
                anchors.verticalCenter: parent.verticalCenter
                text: viewState.question(1)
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
            VTapArea { onTapped: viewState.openQuestion() }
        }
    }
    Component {
        id: naPanel
        SalesNaList {
            // Its loader, which says the panel's place.
            readonly property var slot: parent
            texts: [viewState.question(slot ? slot.view : 0)]
        }
    }
}
