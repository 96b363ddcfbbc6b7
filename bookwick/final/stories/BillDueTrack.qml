pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.Report
import Velmora.Final.Stories

// One open bill's dates as a bar: before the due-now window, the window, late; the report date's dot on
// it, "Today, …" above, the three dates under it and how the date was found. Callers test `canDraw` (or
// `BillDueTrackModel.drawable`) first: without the five dates the track is empty.
//   journey (map or JSON text), asOn (yyyyMMdd), lastPaymentDate (date text or undefined).
Item {
    id: track
    objectName: "billDueTrack"
    property var journey
    property string asOn
    property var lastPaymentDate
    readonly property bool canDraw: trackModel.canDraw
    readonly property string accessibleText: trackModel.accessibleText
    readonly property var ctx: AppTypography.context
    implicitHeight: column.implicitHeight

    BillDueTrackModel {
        id: trackModel
        journey: track.journey
        asOn: track.asOn
        lastPaymentDate: track.lastPaymentDate
    }

    // One node for screen readers.
    Accessible.role: Accessible.StaticText
    Accessible.name: accessibleText

    component Fact: Column {
        property string caption
        property string value
        property bool danger: false
        spacing: 2
        VText {
            width: parent.width
            wrapMode: Text.Wrap
            text: parent.caption
            font: AppTypography.caption(track.ctx).font
            color: parent.danger ? AppColors.dangerInk : AppColors.muted
            Accessible.ignored: true
        }
        VText {
            width: parent.width
            wrapMode: Text.Wrap
            text: parent.value
            font: AppTypography.labelStrong(track.ctx).font
            color: parent.danger ? AppColors.dangerInk : AppColors.ink
            Accessible.ignored: true
        }
    }

    Column {
        id: column
        visible: trackModel.canDraw
        width: parent.width

        Item {
            width: parent.width
            height: today.implicitHeight
            VText {
                id: today
                objectName: "bill-due-track-today"
                x: Math.max(0, (parent.width - width) * trackModel.reportPosition)
                width: Math.min(implicitWidth, parent.width)
                elide: Text.ElideRight
                text: trackModel.todayText
                font: AppTypography.labelStrong(track.ctx).font
                color: AppColors.accent
                Accessible.ignored: true
            }
        }
        Item { width: 1; height: 4 }
        Item {
            id: band
            width: parent.width
            height: 16
            readonly property int shown: trackModel.segments.count
            readonly property real flexSum: trackModel.flexSum
            readonly property real room: Math.max(0, width - 2 * Math.max(0, shown - 1))
            Row {
                y: 3
                height: 10
                spacing: 2
                Repeater {
                    model: trackModel.segments
                    Rectangle {
                        required property int slot
                        required property real flex
                        required property string tone
                        required property bool opaque
                        objectName: "bill-due-track-seg-" + slot
                        width: band.flexSum > 0 ? band.room * flex / band.flexSum : 0
                        height: 10
                        radius: 3
                        color: tone === "before" ? AppColors.border
                             : tone === "window" ? AppColors.quietGrey
                             : opaque ? AppColors.dangerInk : Qt.rgba(AppColors.dangerInk.r, AppColors.dangerInk.g, AppColors.dangerInk.b, 0.25)
                    }
                }
            }
            Rectangle {
                objectName: "bill-due-track-dot"
                width: 16
                height: 16
                radius: 8
                x: Math.max(0, Math.min(band.width - 16, band.width * trackModel.reportPosition - 8))
                color: AppColors.accent
                border.width: 3
                border.color: AppColors.card
            }
        }
        Item { width: 1; height: 10 }
        Row {
            id: facts
            width: parent.width
            spacing: 8
            readonly property real cell: (width - 16) / 3
            Fact { width: facts.cell; caption: "Bill date"; value: trackModel.billDateText }
            Fact { width: facts.cell; caption: "Due now"; value: trackModel.dueNowText }
            Fact { width: facts.cell; caption: "Late from"; value: trackModel.lateFromText; danger: trackModel.overdue }
        }
        Item { visible: trackModel.expectedLine !== ""; width: 1; height: 8 }
        VText {
            objectName: "bill-due-track-basis"
            visible: trackModel.expectedLine !== ""
            width: parent.width
            wrapMode: Text.Wrap
            text: trackModel.expectedLine
            font: AppTypography.caption(track.ctx).font
            color: AppColors.muted
            Accessible.ignored: true
        }
    }
}
