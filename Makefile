# make run   : installs what is missing, builds, starts tessel4
# make test  : installs what is missing, builds, runs every test
BUILD ?= build
JOBS ?= $(shell nproc)
PACKAGES = cmake ninja-build g++ pkg-config ccache qt6-base-dev qt6-image-formats-plugins libqt6svg6 \
  qt6-translations-l10n libgtest-dev libgmock-dev libquazip1-qt6-dev libexif-dev libjpeg62-turbo-dev \
  libtiff-dev libtiff-tools libdxflib-dev zip unzip fonts-ipafont-gothic fonts-ipafont-mincho xvfb xauth libxml2-utils libxml2-dev xsltproc poppler-utils

.PHONY: deps build run test clean
deps:
	@missing=$$(for p in $(PACKAGES); do dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q 'install ok installed' || echo $$p; done); \
	if [ -n "$$missing" ]; then \
	  echo "installing:" $$missing; \
	  SUDO=$$( [ "$$(id -u)" = 0 ] || echo sudo ); \
	  $$SUDO apt-get update -q && DEBIAN_FRONTEND=noninteractive $$SUDO apt-get install -y -q --no-install-recommends $$missing; \
	fi

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/bin/tessel4

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest -j $(JOBS) --output-on-failure

clean:
	rm -rf $(BUILD)
