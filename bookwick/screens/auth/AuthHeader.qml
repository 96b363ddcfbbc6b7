import QtQuick
import Velmora
import Velmora.SignIn

// The title block of a sign-in screen: a large title over a smaller grey subtitle, left-aligned.
//   title; subtitle.
Column {
    id: header
    objectName: "authHeader"
    property string title
    property string subtitle
    spacing: 6
    VText {
        objectName: "authHeaderTitle"
        width: header.width
        text: header.title
        wrapMode: Text.Wrap
        font.pixelSize: 26 * AppTypography.scale
        font.weight: Font.ExtraBold
        font.letterSpacing: -0.4
        color: AppColors.textPrimary
    }
    VText {
        objectName: "authHeaderSubtitle"
        visible: header.subtitle !== ""
        width: header.width
        text: header.subtitle
        wrapMode: Text.Wrap
        lineHeight: 1.3
        font.pixelSize: 14.5 * AppTypography.scale
        color: AppColors.textSecondary
    }
}
