import QtQuick
import Velmora

// A failed read's sentence and the "Try again" under it, centred: one block for every page and card.
//   text: the sentence; retried(): "Try again" was pressed. The looks default to the app theme's; a
//   page with its own palette passes its fonts and colours, and the action's box through `action`
//   (RetryAction's looks: fill, border, radius, padding, size), or the area's button look as actionLook.
Column {
    id: prompt
    objectName: "retryPrompt"
    property string text: ""
    property font textFont: Qt.font({ family: AppTypography.family, pixelSize: Math.round(14 * AppTypography.scale) })
    property color textColor: AppColors.textSecondary
    property VButtonLook actionLook: null
    property font actionFont: actionLook?.font ?? Qt.font({ family: AppTypography.family, pixelSize: Math.round(14 * AppTypography.scale),
                                                            weight: Font.DemiBold })
    property color actionColor: actionLook?.color ?? AppColors.brandInk
    property alias textName: sentence.objectName
    property alias actionName: action.objectName
    property alias action: action
    signal retried()
    spacing: 10

    VText {
        id: sentence
        objectName: "retryPromptText"
        width: prompt.width
        visible: text.length > 0
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        text: prompt.text
        font: prompt.textFont
        color: prompt.textColor
    }
    RetryAction {
        id: action
        objectName: "retryPromptAction"
        look: prompt.actionLook
        anchors.horizontalCenter: parent.horizontalCenter
        font: prompt.actionFont
        color: prompt.actionColor
        onRetried: prompt.retried()
    }
}
