# make run   : installs what is missing, builds, starts tessel4
# make test  : installs what is missing, builds, runs every test
# CMAKE_OPTIONS=...  extra options for configuring, e.g. make test CMAKE_OPTIONS=-DTESSEL_WM_TOURS=OFF
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_OPTIONS ?=
PACKAGES = cmake ninja-build g++ pkg-config ccache qt6-base-dev qt6-image-formats-plugins libqt6svg6 \
  qt6-translations-l10n libgtest-dev libgmock-dev libquazip1-qt6-dev libexif-dev libjpeg62-turbo-dev \
  libtiff-dev libtiff-tools libdxflib-dev zip unzip fonts-ipafont-gothic fonts-ipafont-mincho xvfb xauth libxml2-utils libxml2-dev xsltproc poppler-utils python3
# the window-manager tours run under openbox (underwm.sh waits for it with xprop) and talk to the X
# server through libxcb
PACKAGES += openbox x11-utils libxcb1-dev

.PHONY: deps configure build run test clean
deps:
	@missing=$$(for p in $(PACKAGES); do dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q 'install ok installed' || echo $$p; done); \
	if [ -n "$$missing" ]; then \
	  echo "installing:" $$missing; \
	  SUDO=$$( [ "$$(id -u)" = 0 ] || echo sudo ); \
	  $$SUDO apt-get update -q && DEBIAN_FRONTEND=noninteractive $$SUDO apt-get install -y -q --no-install-recommends $$missing; \
	fi

# A new build folder is configured for Ninja; one configured before (by hand, with any generator)
# keeps its generator and is configured again when CMAKE_OPTIONS are given or it was never generated.
configure: deps
	@if [ -f $(BUILD)/CMakeCache.txt ]; then gen=; else gen="-G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo"; fi; \
	if [ -n "$(CMAKE_OPTIONS)" ] || { [ ! -f $(BUILD)/build.ninja ] && [ ! -f $(BUILD)/Makefile ]; }; then \
	  echo cmake -S . -B $(BUILD) $$gen $(CMAKE_OPTIONS); cmake -S . -B $(BUILD) $$gen $(CMAKE_OPTIONS); \
	fi

build: configure
	cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/bin/tessel4

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest -j $(JOBS) --output-on-failure

clean:
	rm -rf $(BUILD)
