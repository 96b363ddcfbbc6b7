pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.WorkspaceKit
import Velmora.NotificationBell

// The notifications, newest first, in a sheet over 55 % of the window. It answers once, as it closes: the
// company GUID of the row tapped, else an empty text (dragged down, tapped outside, Escape). A row with no
// company to open shows its detail when tapped.
//   bell: the NotificationBellState whose list it shows.
BottomSheet {
    id: sheet
    objectName: "notificationSheet"
    property var bell: null
    property string chosen: ""
    signal answered(string companyGuid)

    dragHandle: true
    maxHeightRatio: 1
    onClosed: answered(sheet.chosen)

    function choose(guid) {
        sheet.chosen = guid
        sheet.close()
    }

    // Ids inside: made with the rest (a deferred contentItem would be made at once anyway), then shown.
    contentItem: contentBody
    property Item contentBody: Item {
        implicitHeight: sheet.parent ? Math.round(sheet.parent.height * 0.55) : 400

        Row {
            id: head
            x: 20
            y: 4
            width: parent.width - 40
            height: Math.max(32, title.implicitHeight + 8)
            spacing: 10
            VText {
                id: title
                objectName: "notificationSheetTitle"
                anchors.verticalCenter: parent.verticalCenter
                text: "Notifications"
                font.pixelSize: AppTypography.pageTitle.size
                font.weight: Font.Bold
            }
            BusyIndicator {
                objectName: "notificationSheetSpinner"
                visible: sheet.bell && sheet.bell.listLoading
                running: visible
                width: 18; height: 18
                anchors.verticalCenter: parent.verticalCenter
            }
        }

        Column {
            objectName: "notificationEmpty"
            visible: sheet.bell && sheet.bell.listEmpty
            anchors.centerIn: parent
            width: Math.min(parent.width - 48, 360)
            spacing: 10
            WsIcon { anchors.horizontalCenter: parent.horizontalCenter; name: "inbox"; size: 40; color: AppColors.mutedText }
            VText {
                objectName: "notificationEmptyTitle"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: "Nothing yet"
                font.pixelSize: 16 * AppTypography.scale
                font.weight: Font.DemiBold
            }
            VText {
                objectName: "notificationEmptyText"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: "When a company finishes its first sync from the Windows app, it shows up here."
                font.pixelSize: 13 * AppTypography.scale
                color: AppColors.mutedText
            }
        }

        ListView {
            id: list
            objectName: "notificationList"
            anchors.top: head.bottom
            anchors.topMargin: 8
            anchors.bottom: parent.bottom
            width: parent.width
            clip: true
            spacing: 8
            bottomMargin: 16
            boundsBehavior: Flickable.StopAtBounds
            model: sheet.bell ? sheet.bell.rows : null
            delegate: Rectangle {
                id: row
                objectName: "notificationRow"
                required property string key
                required property string title
                required property string body
                required property string age
                required property bool unread
                required property bool tappable
                required property bool opensCompany
                required property bool expanded
                required property string note
                required property string companyGuid
                x: 16
                width: list.width - 32
                height: rowBody.implicitHeight + 24
                radius: 12
                color: AppColors.surface
                border.width: 1
                border.color: row.unread ? sheet.bell.unreadOutline : AppColors.line
                ListView.onPooled: visible = false
                ListView.onReused: visible = true

                Rectangle {
                    id: tile
                    x: 12; y: 12
                    width: 34; height: 34; radius: 10
                    color: AppColors.successBgSubtle
                    WsIcon { anchors.centerIn: parent; name: "check"; size: 18; color: AppColors.successFg }
                }
                Column {
                    id: rowBody
                    x: tile.x + tile.width + 12
                    y: 12
                    width: row.width - x - 14
                    spacing: 3
                    Row {
                        width: parent.width
                        spacing: 6
                        VText {
                            objectName: "notificationRowTitle"
                            width: Math.min(implicitWidth, parent.width - (dot.visible ? 14 : 0))
                            // Opened, the whole title shows.
                            elide: row.expanded ? Text.ElideNone : Text.ElideRight
                            wrapMode: row.expanded ? Text.Wrap : Text.NoWrap
                            maximumLineCount: row.expanded ? 100 : 1
                            text: row.title
                            font.pixelSize: 14 * AppTypography.scale
                            font.weight: row.unread ? Font.Bold : Font.Normal
                        }
                        Rectangle {
                            id: dot
                            objectName: "notificationUnreadDot"
                            visible: row.unread
                            anchors.verticalCenter: parent.verticalCenter
                            width: 8; height: 8; radius: 4
                            color: sheet.bell.unreadColor
                        }
                    }
                    VText {
                        objectName: "notificationRowBody"
                        width: parent.width
                        wrapMode: Text.Wrap
                        text: row.body
                        font.pixelSize: 13 * AppTypography.scale
                        color: AppColors.textBody
                    }
                    VText {
                        objectName: "notificationRowNote"
                        visible: row.expanded && row.note !== ""
                        width: parent.width
                        wrapMode: Text.Wrap
                        text: row.note
                        font.pixelSize: 12 * AppTypography.scale
                        color: AppColors.mutedText
                    }
                    VText {
                        objectName: "notificationRowAge"
                        visible: row.age !== ""
                        width: parent.width
                        text: row.age
                        font.pixelSize: 11 * AppTypography.scale
                        color: AppColors.mutedText
                    }
                }
                VTapArea {
                    objectName: "notificationRowTap"
                    enabled: row.tappable
                    radius: row.radius
                    Accessible.name: row.title
                    // A company opens after the sheet closes; any other row opens its detail in place.
                    onTapped: {
                        const guid = sheet.bell.tapRow(row.key)
                        if (guid !== "") sheet.choose(guid)
                    }
                }
            }
        }
    }
}
