pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.QbKit
import Velmora.Final.Shared
import Velmora.Final.Receivables

// Who owes us, by place: the company and the as-on button, then the hero, the states and how the places are
// decided; a state opens its districts, a district its customers.
Rectangle {
    id: screen
    objectName: "receivablesByPlaceScreen"
    property alias screenState: viewState
    property string companyGuid
    property string companyName
    property string asOn
    property string asOnYmd
    property string fromDate
    property string fromYmd
    property string toYmd
    property var rpc
    property var call
    property var api
    property bool periodApi
    readonly property real bodyWidth: Math.min(screen.width, 760) - 32
    color: AppColors.page

    ByPlaceState { id: viewState }
    PageDialogHost { page: screen; screenState: viewState }
    Component.onCompleted: viewState.open({ companyGuid: companyGuid, companyName: companyName, asOn: asOn || asOnYmd || toYmd,
                                            fromDate: fromDate || fromYmd, rpc: rpc, call: call, api: api })
    Component.onDestruction: viewState.close()

    Rectangle {
        id: bar
        z: 2
        width: screen.width
        height: Math.max(56 * AppTypography.scale, titleText.implicitHeight + 16)
        color: AppColors.page
        Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: AppColors.border }
        Item {
            id: back
            objectName: "backButton"
            visible: Navigator.depth > 1
            x: 8
            width: visible ? 44 : 0
            height: 44
            anchors.verticalCenter: parent.verticalCenter
            StyledText { anchors.centerIn: parent; role: "reportAction"; tint: AppColors.accent; size: 24; text: "‹" }
            VTapArea { Accessible.name: "Back"; onTapped: Navigator.back(); HoverHandler { id: backHover } }
            VToolTip { text: "Back"; visible: backHover.hovered; delay: 500 }
        }
        StyledText {
            id: titleText
            x: back.x + back.width + 8
            width: Math.max(0, screen.width - x - 60)
            anchors.verticalCenter: parent.verticalCenter
            role: "reportTitle"
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            text: "Who owes us, by place"
        }
        Item {
            objectName: "receivables-by-place-share"
            visible: viewState.shareShown
            x: parent.width - width - 8
            width: 44
            height: 44
            anchors.verticalCenter: parent.verticalCenter
            StyledText { anchors.centerIn: parent; role: "reportAction"; tint: AppColors.accent; text: "⇪" }
            VTapArea { Accessible.name: "Share this list"; onTapped: viewState.exportList(); HoverHandler { id: shareHover } }
            VToolTip { text: "Share this list"; visible: shareHover.hovered; delay: 500 }
        }
    }

    Flickable {
        id: placeList
        objectName: "receivables-by-place-scroll"
        anchors.fill: parent
        anchors.topMargin: bar.height
        contentHeight: column.height + 32
        boundsBehavior: Flickable.DragOverBounds
        clip: true
        onDragEnded: if (contentY < -72 && viewState.phase !== ByPlaceState.Loading) viewState.retry()
        // Shown while the list is pulled past its top; the read's own spinner takes over once it runs.
        BusyIndicator {
            objectName: "receivables-by-place-pulling"
            visible: placeList.contentY < -24
            running: visible
            width: 32; height: 32
            x: (placeList.width - width) / 2
            y: -44
        }
        ScrollBar.vertical: ScrollBar {}
        Column {
            id: column
            width: screen.bodyWidth
            x: (screen.width - width) / 2
            y: 16
            spacing: 12
            StyledText { width: parent.width; role: "reportName"; wrapMode: Text.Wrap; text: viewState.companyName }
            VButton {
                objectName: "receivables-by-place-as-on"
                look: FinalLooks.asOn
                text: AuditDates.asOnLabel(viewState.asOn)
                iconName: "calendar"
                enabled: viewState.phase !== ByPlaceState.Loading
                opacity: enabled ? 1 : 0.5
                onTapped: viewState.chooseDate()
            }
            BusyIndicator {
                objectName: "receivables-by-place-loading"
                visible: viewState.phase === ByPlaceState.Loading
                running: visible
                anchors.horizontalCenter: parent.horizontalCenter
            }
            OnbCard {
                objectName: "receivables-by-place-failed"
                visible: viewState.phase === ByPlaceState.Failed
                width: parent.width
                RetryPrompt {
                    width: parent.width
                    text: "These balances could not be read."
                    actionName: "receivables-by-place-retry"
                    onRetried: viewState.retry()
                }
            }
            QbNote { objectName: "receivables-by-place-note"; visible: viewState.phase === ByPlaceState.Note; width: parent.width; text: viewState.note }
            Column {
                visible: viewState.phase === ByPlaceState.Answered
                width: parent.width
                spacing: 12
                PlaceHero { width: parent.width; hero: viewState.hero }
                QbListCard {
                    objectName: "receivables-by-place-states"
                    width: parent.width
                    title: "By state"
                    Repeater {
                        model: viewState.states
                        delegate: PlaceRow {
                        required property var model
                        lineKey: model.lineKey; label: model.label; detail: model.detail
                        value: model.value; amount: model.amount; suffix: model.suffix
                        onTapped: viewState.openState(model.lineIndex)
                    }
                    }
                }
                OnbCard {
                    width: parent.width
                    Column {
                        width: parent.width
                        property bool open: false
                        id: how
                        Item {
                            objectName: "receivables-by-place-how"
                            width: parent.width
                            height: Math.max(48, howTitle.implicitHeight + 16)
                            StyledText { id: howTitle; width: parent.width - 32; anchors.verticalCenter: parent.verticalCenter; role: "reportSection"; wrapMode: Text.Wrap; text: "How the places are decided" }
                            StyledText { anchors.right: parent.right; anchors.verticalCenter: parent.verticalCenter; role: "reportAction"; tint: AppColors.accent; text: how.open ? "▴" : "▾" }
                            VTapArea { Accessible.name: howTitle.text; onTapped: how.open = !how.open }
                        }
                        QbNote { visible: how.open; width: parent.width; text: viewState.placeBasis }
                        Repeater {
                            model: how.open ? viewState.caveats : []
                            delegate: QbNote { required property var modelData; width: how.width; text: modelData }
                        }
                    }
                }
            }
        }
    }
}
