import QtQuick
import QtQuick.Controls
import Velmora

// The StackView under the navigator: pages are created here from the URLs the registry gives.
StackView {
    id: stack
    objectName: "navigator"

    function openPage(url, props) { return stack.push(url, props, StackView.Immediate) }
    function replaceTop(url, props) { return stack.replace(stack.currentItem, url, props, StackView.Immediate) }
    function replaceAllWith(url, props) { return stack.replace(null, url, props, StackView.Immediate) }
    function closeTop() { stack.pop(StackView.Immediate) }

    Component.onCompleted: Navigator.setHost(stack)
}
