pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.Final.HomeActivity

// The "Recent activity" card of the home screen: one voucher at a time, swiped or advancing by itself over
// the five latest; "View all" opens the full list.
//   companyGuid, companyName, fromYmd, toYmd (yyyyMMdd), refreshKey: the scope; initialCategory.
Rectangle {
    id: card
    objectName: "home-recent-activity"
    property string companyGuid
    property string companyName
    property string fromYmd
    property string toYmd
    property string refreshKey
    property string initialCategory: "all"
    readonly property alias activity: activityState
    property alias screenState: activityState
    implicitWidth: 360
    implicitHeight: content.implicitHeight + 32
    radius: 16
    color: AppColors.surface
    border.color: AppColors.line
    border.width: 1

    HomeRecentActivityState {
        id: activityState
        companyGuid: card.companyGuid
        companyName: card.companyName
        fromYmd: card.fromYmd
        toYmd: card.toYmd
        refreshKey: card.refreshKey
        initialCategory: card.initialCategory
        reduceMotion: OnbMotion.animationsOff
        appActive: Application.state === Qt.ApplicationActive
        item: card
    }
    // After the whole page is built, so a host that sets the state up first is heard.
    Component.onCompleted: starter.start()
    Timer { id: starter; interval: 0; onTriggered: activityState.start() }

    Column {
        id: content
        x: 16
        y: 16
        width: card.width - 32
        spacing: 10

        Item {
            width: content.width
            height: Math.max(title.implicitHeight, viewAll.implicitHeight)
            VText {
                id: title
                width: parent.width - viewAll.width - 8
                anchors.verticalCenter: parent.verticalCenter
                text: "Recent activity"
                wrapMode: Text.Wrap
                font: AppTypography.cardTitle.font
                color: AppColors.textPrimary
            }
            HomeActivityButton {
                id: viewAll
                objectName: "activity-view-all"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                text: "View all"
                onClicked: activityState.viewAll()
            }
        }

        HomeActivityHeader {
            width: content.width
            activity: activityState
            onInformationRequested: information.open()
        }

        Item {
            id: swipe
            objectName: "activity-swipe"
            visible: activityState.count > 0
            width: content.width
            height: shown.implicitHeight
            clip: true
            Behavior on height { enabled: !OnbMotion.animationsOff; NumberAnimation { duration: 180 } }
            HomeActivityVoucher {
                id: shown
                width: swipe.width
                row: activityState.current
                rowIndex: activityState.index
                activity: activityState
                cardForm: true
            }
            DragHandler {
                id: drag
                target: null
                xAxis.enabled: true
                yAxis.enabled: false
                property real lastX: 0
                onActiveChanged: {
                    if (active) {
                        lastX = centroid.position.x
                        activityState.dragStart()
                    } else {
                        activityState.dragEnd(centroid.velocity.x)
                    }
                }
                onCentroidChanged: if (active) { activityState.dragUpdate(centroid.position.x - lastX); lastX = centroid.position.x }
            }
        }

        Item {
            visible: activityState.count > 0
            width: content.width
            height: 44
            HomeActivityButton {
                id: previous
                objectName: "activity-previous"
                glyph: "‹"
                tip: "Previous voucher"
                enabled: activityState.canPrevious
                onClicked: activityState.step(-1)
            }
            Row {
                objectName: "activity-dots"
                anchors.centerIn: parent
                spacing: 6
                Accessible.role: Accessible.Indicator
                Accessible.name: "Activity position " + (activityState.index + 1)
                Repeater {
                    model: activityState.dotsCount
                    delegate: Rectangle {
                        required property int index
                        readonly property bool here: activityState.dotsFirst + index === activityState.index
                        width: here ? 16 : 6
                        height: 6
                        radius: 3
                        color: here ? AppColors.brand : AppColors.line
                    }
                }
            }
            Row {
                anchors.right: parent.right
                HomeActivityButton {
                    objectName: "activity-next"
                    glyph: "›"
                    tip: "Next voucher"
                    enabled: activityState.canNext
                    onClicked: activityState.step(1)
                }
                HomeActivityButton {
                    objectName: "activity-autoplay"
                    glyph: activityState.autoPlay ? "❚❚" : "▶"
                    tip: activityState.autoPlay ? "Pause auto swipe" : "Play latest five"
                    enabled: activityState.canAutoPlay
                    onClicked: activityState.toggleAutoPlay()
                }
            }
        }

        HomeActivityStatus { width: content.width; activity: activityState }
    }

    HomeActivityInformation { id: information; activity: activityState }
    HomeActivitySnack { activity: activityState; anchors.bottom: parent.bottom; anchors.horizontalCenter: parent.horizontalCenter }
}
