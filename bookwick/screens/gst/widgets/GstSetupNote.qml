import QtQuick
import Velmora
import Velmora.WorkspaceKit
import Velmora.Gst

// What a company that signs in by one-time code must set up once on the GST portal: the menu route and
// the two steps, the second with the GSP and ASP to pick, which the user can select and copy.
//   gsp; asp.
Rectangle {
    id: note
    objectName: "gstSetupNote"
    property string gsp
    property string asp
    readonly property real s: AppTypography.scale
    implicitHeight: body.implicitHeight + 28
    radius: 12
    color: AppColors.faded(AppColors.gstWaiting, 0.08)
    border.width: 1
    border.color: AppColors.faded(AppColors.gstWaiting, 0.45)
    Column {
        id: body
        x: 14
        y: 14
        width: note.width - 28
        spacing: 8
        Row {
            width: parent.width
            spacing: 8
            WsIcon {
                id: listIcon
                name: "check-circle-outline"
                size: 18
                color: AppColors.gstWaiting
            }
            VText {
                objectName: "gstSetupHeading"
                width: parent.width - listIcon.width - 8
                text: "First, set this up once on the GST portal"
                color: AppColors.textPrimary
                font.pixelSize: 13.5 * note.s
                font.weight: Font.Bold
                wrapMode: Text.Wrap
            }
        }
        VText {
            objectName: "gstSetupRoute"
            width: parent.width
            leftPadding: 26
            text: "View Profile  →  Manage API Access"
            color: AppColors.textPrimary
            font.pixelSize: 12.5 * note.s
            font.weight: Font.DemiBold
            wrapMode: Text.Wrap
        }
        GstSetupStep {
            width: parent.width
            number: 1
            text: "Enable API Request = Yes,  Duration 30 days"
        }
        GstSetupStep {
            width: parent.width
            number: 2
            text: "Under \"Select Duration, GSP-ASP combination\", pick these and press SELECT"
            values: [{ label: "GSP", value: note.gsp }, { label: "ASP", value: note.asp }]
            note: "Required since 30-Aug-2026. If the GSP/ASP Access History table is empty, no code is sent — even when everything else is right.\nThese two are our reading, not the provider's instruction — they do not publish one. Confirm with them if no code arrives."
        }
    }
}
