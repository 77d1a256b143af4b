// The canvas item: ring frames as scene-graph textures.
#include "platform/quick/QtCanvasItem.h"

#include <QtGui/qopenglcontext_platform.h>
#include <QtQuick/qsgtexture_platform.h>
#include <QCoreApplication>
#include <QOpenGLContext>
#include <QPointer>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QSGSimpleTextureNode>
#include <QSGTexture>

#include "platform/gl/GLTextureRingSwapChain.h"

namespace tamborelle::platform {

QtCanvasItem::QtCanvasItem(QQuickItem* parent) : QQuickItem(parent) {
    setFlag(ItemHasContents, true);
}

QtCanvasItem::~QtCanvasItem() {
    if (const std::shared_ptr<GLTextureRingSwapChain> ring = Source()) {
        ring->SetPresentedCallback({});
    }
}

void QtCanvasItem::SetSource(std::shared_ptr<GLTextureRingSwapChain> ring) {
    if (ring) {
        QPointer<QtCanvasItem> self(this);
        ring->SetPresentedCallback([self] {
            // From the render loop's thread: the item updates on the interface thread.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [self] {
                    if (self) {
                        self->update();
                    }
                },
                Qt::QueuedConnection);
        });
    }
    {
        std::lock_guard lock(mutex_);
        ring_ = std::move(ring);
    }
    update();
}

std::shared_ptr<GLTextureRingSwapChain> QtCanvasItem::Source() const {
    std::lock_guard lock(mutex_);
    return ring_;
}

void QtCanvasItem::itemChange(ItemChange change, const ItemChangeData& value) {
    if (change == ItemSceneChange && value.window != nullptr) {
        connect(value.window, &QQuickWindow::frameSwapped, this, &QtCanvasItem::FrameSwapped,
                Qt::DirectConnection);
    }
    QQuickItem::itemChange(change, value);
}

void QtCanvasItem::FrameSwapped() {
    if (const std::shared_ptr<GLTextureRingSwapChain> ring = Source()) {
        ring->NotifyFrameShown();
    }
}

QSGNode* QtCanvasItem::updatePaintNode(QSGNode* old, UpdatePaintNodeData*) {
    QQuickWindow* win = window();
    if (!shareContextReported_ && win != nullptr) {
        shareContextReported_ = true;
        quintptr display = 0;
        quintptr context = 0;
        auto* gl = static_cast<QOpenGLContext*>(
            win->rendererInterface()->getResource(win, QSGRendererInterface::OpenGLContextResource));
        if (gl != nullptr) {
            if (auto* egl = gl->nativeInterface<QNativeInterface::QEGLContext>()) {
                display = reinterpret_cast<quintptr>(egl->display());
                context = reinterpret_cast<quintptr>(egl->nativeContext());
            }
        }
        emit shareContextReady(display, context);
    }
    const std::shared_ptr<GLTextureRingSwapChain> ring = Source();
    const GLRingFrame frame = ring ? ring->AcquireNewest() : GLRingFrame{};
    if (!frame.texture || win == nullptr) {
        delete old;
        return nullptr;
    }
    auto* node = static_cast<QSGSimpleTextureNode*>(old);
    if (node == nullptr) {
        node = new QSGSimpleTextureNode();
        node->setOwnsTexture(false);
        node->setFiltering(QSGTexture::Nearest);
    }
    auto found = textures_.find(frame.glName);
    if (found == textures_.end() || found->second->textureSize() != QSize(frame.width, frame.height)) {
        if (textures_.size() >= 2 * GLTextureRingSwapChain::kSlots) {
            // A resize made new textures: drop the wrappers of the old ones.
            node->setTexture(nullptr);
            textures_.clear();
        }
        std::unique_ptr<QSGTexture> texture(QNativeInterface::QSGOpenGLTexture::fromNative(
            frame.glName, win, QSize(frame.width, frame.height), QQuickWindow::TextureHasAlphaChannel));
        found = textures_.insert_or_assign(frame.glName, std::move(texture)).first;
    }
    node->setTexture(found->second.get());
    node->setRect(QRectF(0, 0, frame.width / win->effectiveDevicePixelRatio(),
                         frame.height / win->effectiveDevicePixelRatio()));
    return node;
}

}  // namespace tamborelle::platform
