import QtQuick
import Velmora

// The house text: always plain, so markup inside names from the books is shown, never rendered.
Text {
    textFormat: Text.PlainText
    font.family: "Inter"
    color: AppColors.text
}
