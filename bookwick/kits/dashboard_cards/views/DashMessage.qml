import QtQuick
import Velmora
import Velmora.DashboardCards

// A card's message in grey and, given a retry action, a "Try again" link under it.
//   message; retryAction: a function, or null for none.
Column {
    id: message
    objectName: "dash-message"
    property string message: ""
    property var retryAction: null
    spacing: 10
    VText {
        objectName: "dash-message-text"
        width: message.width
        wrapMode: Text.WordWrap
        text: message.message
        color: AppColors.gstMutedText
        font.family: AppTypography.family
        font.pixelSize: Math.max(1, Math.round(12.5 * AppTypography.scale))
        lineHeight: 1.4
    }
    DashFooterLink {
        objectName: "dash-message-retry"
        visible: typeof message.retryAction === "function"
        label: "Try again"
        action: message.retryAction
    }
}
